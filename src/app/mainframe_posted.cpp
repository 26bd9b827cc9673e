// The commands other parts of the program post to a main window: open a
// node or address in a new tab or a browser window, open a link or file
// outside the program, go to a node, label a tab, the page's mode and
// history keys, zoom steps, tips and the broadcasts of shared lists. Each
// handler owns the record its command carries and deletes it.
#include <cmath>
#include <memory>

#include "app/commandinbox.h"
#include "app/mainframe.h"
#include "app/model/postedcommands.h"
#include "app/startupmessage.h"
#include "app/windowdocument.h"
#include "app/windowoutline.h"
#include "core/filepath.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/nodepageaddress.h"
#include "page/model/pagecommands.h"
#include "page/tabpage.h"
#include "page/tabtitleupdate.h"
#include "page/webwindow.h"
#include "server/httpserver.h"
#include "core/openfilerequest.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "store/settings.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/articlepane.h"
#include "ui/dialogs/userpwddialogs.h"
#include "ui/model/dialoglayout.h"
#include "ui/model/opentarget.h"
#include "webcontrol/iwebcontrol.h"

namespace {

// The record a command carries, owned from here on.
template <typename Record>
std::unique_ptr<Record> takeRecord(wxCommandEvent& event) {
  std::unique_ptr<Record> record(static_cast<Record*>(event.GetClientData()));
  event.SetClientData(nullptr);
  return record;
}

}  // namespace

std::string MainFrame::documentFolder() const { return documentFolderOf(db ? db->fileName : wxString()); }

void MainFrame::onOpenLocalUrl(wxCommandEvent& event) {
  std::unique_ptr<OpenTarget> target = takeRecord<OpenTarget>(event);
  if (!target) return;
  TabPage* page = newTab(false);
  int32_t nodeId = target->nodeId, groupId = target->groupId;
  bool showsNode = target->url.empty();
  if (!showsNode)
    if (auto address = parseNodePageUrl(target->url)) {
      nodeId = address->node;
      groupId = address->group;
      showsNode = true;
    }
  if (!showsNode) {
    page->openUrl(Posted::resolveFileUrl(target->url, documentFolder()));
    return;
  }
  Node* node = nullptr;
  {
    DocumentStoreGuard guard;
    if (db->isOpen() && nodeId > 0) {
      node = db->getNode(nodeId);
      if (node) groupId = db->groupForNode(nodeId, groupId);
    }
  }
  if (!node) return;  // deleted since it was posted: the new tab stays empty
  page->showNode(node, groupId);
  outline->labelTab(size_t(book->GetPageIndex(page)), node);
}

void MainFrame::onOpenLocalUrlInWebWindow(wxCommandEvent& event) {
  std::unique_ptr<OpenTarget> target = takeRecord<OpenTarget>(event);
  if (!target) return;
  wxString url = target->url;
  if (url.empty()) {
    url = nodePageUrl(httpPort, target->docSerial, target->groupId, target->nodeId) + "?webwin=true";
  } else {
    if (auto address = parseNodePageUrl(url)) {
      DocumentStoreGuard guard;
      Node* node = db->isOpen() && address->node > 0 ? db->getNode(address->node) : nullptr;
      if (!node) return;
      const wxString link = node->getAttr(Key::url);
      if (!link.empty()) url = link;
    }
    url = Posted::webWindowUrl(url, documentFolder(), httpPort);
  }
  auto* window = new WebWindow(this, target->docSerial, this, wxDefaultPosition, book->GetClientSize());
  window->openUrl(url);
  window->Show();
}

void MainFrame::onOpenLink(wxCommandEvent& event) {
  std::unique_ptr<OpenFileRequest> request = takeRecord<OpenFileRequest>(event);
  if (!request) return;
  const Posted::OpenPlan plan = Posted::planOpenLink(*request, documentFolder());
  if (plan.op == Posted::OpenPlan::Op::document) {
    openDocument(plan.target);
    return;
  }
  // A link that starts a program says what it would start; No is the default.
  if (plan.askFirst &&
      documentSide->messageText(Posted::openQuestion(plan),
                                kStyleYes | kStyleNo | kStyleNoDefault | kStyleQuestion) != kResultYes)
    return;
  const wxString failure = inbox->launcher().launch(plan);
  if (!failure.empty()) documentSide->message(failure, wxOK | wxICON_ERROR, plan.target);
}

void MainFrame::onGotoLink(wxCommandEvent& event) {
  const std::optional<Posted::GotoTarget> target = Posted::parseGotoLink(event.GetString());
  if (!target || target->nodeId <= 0) return;
  Node* node = nullptr;
  {
    DocumentStoreGuard guard;
    if (db->isOpen()) node = db->getNode(target->nodeId);
  }
  if (!node || node->type != kBlockPage) return;
  if (!target->anchor.empty())
    if (TabPage* page = currentPage()) page->setPendingAnchor(target->anchor);
  treePanel()->selectNode(node, true);
}

void MainFrame::onSetTabInfo(wxCommandEvent& event) {
  std::unique_ptr<TabTitleUpdate> update = takeRecord<TabTitleUpdate>(event);
  if (!update) return;
  // A page closed since the update was posted is no longer in the notebook.
  const int index = book->GetPageIndex(update->page);
  if (index == wxNOT_FOUND) return;
  // Each load reports its title twice (empty at the start, then the page's
  // own): the tab changes only where it looks different.
  outline->relabelTab(size_t(index), update->icon,
                      update->title.empty() ? book->GetPageText(size_t(index)) : shortenTitle(update->title));
}

void MainFrame::onBack(wxCommandEvent&) {
  if (TabPage* page = currentPage()) {
    wxCommandEvent tool(wxEVT_TOOL, pagecmd::back);
    page->GetEventHandler()->ProcessEvent(tool);
  }
}

void MainFrame::onForward(wxCommandEvent&) {
  if (TabPage* page = currentPage()) {
    wxCommandEvent tool(wxEVT_TOOL, pagecmd::forward);
    page->GetEventHandler()->ProcessEvent(tool);
  }
}

// The page script asked for the date: the current page runs its insert-date command.
void MainFrame::onInsertDateTime(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page) return;
  wxCommandEvent insertDate(wxEVT_MENU, pagecmd::insertDate);
  insertDate.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(insertDate);
}

// One prompt at a time; the master-password dialog and the fill come with
// the saved logins.
void MainFrame::onFillSavedLogin(wxCommandEvent&) {
  if (!settingsDb || !CommandInbox::beginLoginPrompt()) return;
  // Several pages of one load can ask: once the store is unlocked, the
  // later ones fill without a second prompt.
  bool unlocked = !settingsDb->isLocked();
  if (!unlocked) {
    EnterPasswordDialog prompt(this);
    unlocked = prompt.ShowModal() == kResultOk;
  }
  CommandInbox::endLoginPrompt();
  // The page is looked up after the prompt: tabs may have changed meanwhile.
  if (TabPage* page = unlocked ? currentPage() : nullptr) page->fillSavedLogin();
}

void MainFrame::onFavouritesChanged(wxCommandEvent&) { rebuildFavouritesMenu(); }

void MainFrame::onRecentChanged(wxCommandEvent&) { rebuildRecentMenu(); }

void MainFrame::onTextHistoryChanged(wxCommandEvent&) {
  const int limit = settingsIni ? int(settingsIni->getInt("maxTextHistory")) : 0;
  for (size_t i = 0; i < book->GetPageCount(); ++i)
    if (auto* page = dynamic_cast<TabPage*>(book->GetPage(i))) page->setHistoryLimit(limit);
}

void MainFrame::onTipSettingChanged(wxCommandEvent&) {
  if (settingsIni && settingsIni->getInt("stayonTip") != 0)
    article->setTip(wxString());
  else
    article->hideTip();
}

void MainFrame::onShowTipEvent(wxCommandEvent& event) {
  showTip(event.GetString(), Posted::tipDuration(event.GetString(), event.GetInt(), settingsIni));
}

void MainFrame::onZoomStep(wxCommandEvent& event) {
  TabPage* page = currentPage();
  if (!page || !settingsIni) return;
  IWebControl* web = page->browser();
  const int current = int(std::lround(web->GetTextZoom() * 100));
  if (auto next = Posted::zoomStep(current, Menus::zoomSteps(*settingsIni), event.GetInt()))
    web->SetTextZoom(*next / 100.0);
}

void MainFrame::onOpenFileEvent(wxCommandEvent& event) {
  Raise();
  openDocument(event.GetString());
  traceLine("handed over " + event.GetString());
}

// The tree was asked for a node outside its group: the whole document's group shows it.
void MainFrame::onSelectNodeEvent(wxCommandEvent& event) {
  outline->selectThroughRoot(int32_t(event.GetExtraLong()));
}

void MainFrame::onToggleEditMode(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page || !page->isNodeEditable()) return;
  page->toggleEditMode();
  if (page->isEditMode()) page->focusWebControl();
}

void MainFrame::onToggleNavMode(wxCommandEvent&) {
  if (db && db->isOpen() && manager.GetPane("tree").IsShown()) nav->toggleNavMode();
}
