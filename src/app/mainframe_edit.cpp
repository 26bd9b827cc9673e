// The Edit, Search, View and Text commands of a main window. Almost all of
// them act on the current page or on the window's panes; the find command
// searches the document and fills the search results window. What they
// decide without a window is app/model/editcommands.h; their enabling is
// the command table's update-UI rules.
#include <wx/aui/aui.h>
#include <wx/utils.h>

#include "app/mainframe.h"
#include "app/model/editcommands.h"
#include "app/searchlist.h"
#include "app/searchresults.h"
#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"
#include "store/settings.h"
#include "tree/groupcontainer.h"
#include "tree/treepanel.h"
#include "ui/dialogs/finddialogs.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/userpwddialogs.h"
#include "ui/model/dialoglayout.h"
#include "ui/model/findhistory.h"
#include "ui/model/opentarget.h"

// Binds each Edit, Search, View and Text id to its handler on this window, to be called once at
// construction. A command added here needs a handler with the same signature; two ids may share
// one, as plainText and html share onMode, which tells them apart by the event's id.
void MainFrame::bindEditCommands() {
  const std::pair<int, void (MainFrame::*)(wxCommandEvent&)> handlers[] = {
      {cmd::undo, &MainFrame::onTextUndo},
      {cmd::redo, &MainFrame::onTextRedo},
      {cmd::copy, &MainFrame::onCopy},
      {cmd::cut, &MainFrame::onCut},
      {cmd::paste, &MainFrame::onPaste},
      {cmd::pasteText, &MainFrame::onPasteText},
      {cmd::textDelete, &MainFrame::onTextDelete},
      {cmd::selectAll, &MainFrame::onTextSelectAll},
      {cmd::find, &MainFrame::onFind},
      {cmd::findNext, &MainFrame::onFindNext},
      {cmd::findPrev, &MainFrame::onFindPrev},
      {cmd::replace, &MainFrame::onReplace},
      {cmd::viewSearchList, &MainFrame::onViewSearchList},
      {cmd::searchText, &MainFrame::onSearchText},
      {cmd::webHistory, &MainFrame::onWebHistory},
      {cmd::viewObjects, &MainFrame::onViewObjects},
      {cmd::viewUserPwd, &MainFrame::onViewUserPwd},
      {cmd::openLinkInNewWindow, &MainFrame::onOpenLinkInNewWindow},
      {cmd::newTab, &MainFrame::onNewTab},
      {cmd::showMainToolbar, &MainFrame::onShowMainToolbar},
      {cmd::showTabs, &MainFrame::onShowTabs},
      {cmd::showTipBar, &MainFrame::onShowTipBar},
      {cmd::plainText, &MainFrame::onMode},
      {cmd::html, &MainFrame::onMode},
      {cmd::outliner, &MainFrame::onOutliner},
      {cmd::readOnly, &MainFrame::onReadOnly},
  };
  for (const auto& [id, handler] : handlers) Bind(wxEVT_MENU, handler, this, id);
  // Bind takes the last id of a range inclusively, hence the - 1 here and for the zoom ids. The
  // handlers get their index back by subtracting the base.
  Bind(wxEVT_MENU, &MainFrame::onWebSearch, this, cmd::webSearchBase,
       cmd::webSearchBase + cmd::webSearchCount - 1);
  Bind(wxEVT_MENU, &MainFrame::onZoom, this, cmd::zoomBase, cmd::zoomBase + cmd::zoomCount - 1);
}

// ---------------------------------------------------------------- Edit

void MainFrame::onTextUndo(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->undo();
}

void MainFrame::onTextRedo(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->redo();
}

void MainFrame::onCopy(wxCommandEvent&) {
  // The page is asked again at the moment of the command, so a copy with nothing to copy does
  // nothing; cut and paste check the same way.
  if (TabPage* page = currentPage(); page && page->canCopySelection()) page->copySelection();
}

void MainFrame::onCut(wxCommandEvent&) {
  if (TabPage* page = currentPage(); page && page->canCutSelection()) page->cutSelection();
}

void MainFrame::onPaste(wxCommandEvent&) {
  if (TabPage* page = currentPage(); page && page->canPaste()) page->pasteAsHtml();
}

// The page's own handler of the same id pastes the clipboard's text.
void MainFrame::onPasteText(wxCommandEvent& event) {
  // QueueEvent takes ownership of a heap event while this one belongs to its sender, so a clone is
  // queued. The page handles it after this handler has returned.
  if (TabPage* page = currentPage(); page && page->canPaste())
    page->GetEventHandler()->QueueEvent(event.Clone());
}

void MainFrame::onTextDelete(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->deleteSelection();
}

void MainFrame::onTextSelectAll(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->selectAll();
}

// ---------------------------------------------------------------- Search

void MainFrame::onFind(wxCommandEvent&) {
  // With a document open, the search runs from a start node and fills the results window; with no
  // document or no start node, the text is looked for in the current page alone.
  const bool documentOpen = db && db->isOpen();
  wxString text;
  bool matchCase = false;
  {
    FindDialog dialog(this, wxID_ANY, documentOpen);
    if (dialog.ShowModal() != kFindOk) return;
    text = dialog.getFindText();
    matchCase = dialog.caseBox->GetValue();
  }
  if (text.empty()) return;
  // Edits still held by the page are stored first, because the search below reads the document and
  // not the page.
  saveCurrentArticle();
  // The group and the selection are read after the dialog: they may have changed meanwhile.
  Node* start = nullptr;
  if (documentOpen) {
    Node* group = groups->currentGroupNode();
    Node* selected = treePanel()->getSelectedNode();
    // An id of 0 stands for a missing group or selection. If the chosen start id is not above 0,
    // start stays null and the search falls back to the page.
    const int32_t startId =
        searchStartNode(FindHistory::searchRange, group ? group->id : 0, selected ? selected->id : 0);
    DocumentStoreGuard guard;
    if (startId > 0) start = db->getNode(startId);
  }
  if (!start) {
    if (TabPage* page = currentPage()) page->findText(text, matchCase);
    return;
  }
  wxBusyCursor busy;
  std::vector<SearchHit> hits;
  {
    DocumentStoreGuard guard;
    hits = db->search(start, text, matchCase);
  }
  // The results window is made by the first document search and used again as long as searchList
  // is set. It is given the address of that member, so the pointer must stay at a fixed place in
  // this window. Its position comes from "schframe", or from an empty list when there are no
  // settings.
  if (!searchList) {
    const wxSize display = wxGetDisplaySize();
    const EditCommands::FramePlace place = EditCommands::searchFramePlace(
        settingsIni ? settingsIni->getIntVector("schframe") : std::vector<int>(), display.x, display.y);
    searchList = new SearchList(this, wxID_ANY, wxPoint(place.x, place.y), wxSize(place.width, place.height),
                                this, &searchList);
  }
  // The hits are moved into the window, so hits must not be read after this call.
  searchList->setResults(std::move(hits), text, matchCase ? 1 : 0);
  searchList->Show();
}

void MainFrame::onFindNext(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->findNext();
}

void MainFrame::onFindPrev(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->findPrevious();
}

void MainFrame::onReplace(wxCommandEvent&) {
  TabPage* page = currentPage();
  // Replacing needs a page in edit mode; otherwise the dialog is not even shown.
  if (!page || !page->isEditMode()) return;
  wxString findText, replacement;
  bool matchCase = false;
  {
    ReplaceDialog dialog(this, wxID_ANY);
    if (dialog.ShowModal() != kFindOk) return;
    findText = dialog.getFindText();
    replacement = dialog.getReplaceText();
    matchCase = dialog.caseBox->GetValue();
  }
  if (findText.empty()) return;
  // The page is looked up again after the dialog: tabs may have changed meanwhile.
  page = currentPage();
  // Edit mode is tested a second time because this may be another page than the one checked before
  // the dialog.
  if (page && page->isEditMode()) page->replaceText(findText, replacement, matchCase);
}

void MainFrame::onViewSearchList(wxCommandEvent&) {
  // Before the first document search there is no results window, and the command does nothing.
  if (searchList) searchList->Show();
}

void MainFrame::onWebSearch(wxCommandEvent& event) {
  if (!settingsIni) return;
  // The id's distance from the base is the entry's index: webSearchBase + 2 asks for index 2. The
  // address is settled before newTab, so an entry without one leaves no empty tab behind.
  const auto address = EditCommands::webSearchAddress(*settingsIni, event.GetId() - cmd::webSearchBase);
  if (!address) return;
  if (TabPage* page = newTab(true)) page->openUrl(*address);
}

void MainFrame::onSearchText(wxCommandEvent& event) {
  if (!settingsIni) return;
  // Here the index and the text to search for come from the event's int and string, not from its
  // id, so whoever sends the command must fill in both.
  const auto address = EditCommands::searchTextAddress(*settingsIni, event.GetInt(), event.GetString());
  if (!address) return;
  if (TabPage* page = newTab(true)) page->openUrl(*address);
}

// ---------------------------------------------------------------- View

void MainFrame::onWebHistory(wxCommandEvent&) {
  // Serial 0 is passed when the window has no document; the page opens all the same.
  if (TabPage* page = newTab(true)) page->openUrl(EditCommands::webHistoryUrl(httpPort, db ? db->serial : 0));
}

void MainFrame::onViewObjects(wxCommandEvent&) {
  if (!db || !db->isOpen()) return;
  // The viewer is not modal and outlives this call, so it is made on the heap. As a child of this
  // window it is destroyed with it, which keeps the captured this valid.
  auto* viewer = new ObjectViewer(this, wxDefaultPosition, wxSize(500, 250), db);
  // Pages that show an object the viewer removes let go of it first.
  viewer->objectsRemoving = [this](const std::vector<int32_t>& ids) { forEachPage(ids); };
  viewer->Show();
}

void MainFrame::onViewUserPwd(wxCommandEvent&) {
  if (!settingsDb) return;
  // With a master password set, the list opens after the prompt is confirmed; without one it opens
  // at once.
  if (settingsDb->hasMasterPwd()) {
    EnterPasswordDialog prompt(this);
    if (prompt.ShowModal() != kResultOk) return;
  }
  (new UserPwdListDialog(this))->Show();
}

void MainFrame::onOpenLinkInNewWindow(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page) return;
  const wxString url = page->getCurrentUrl();
  // A page that shows nothing has nothing to open.
  if (url.empty()) return;
  wxCommandEvent open(wxEVT_MENU, cmd::openLocalUrlInWebWindow);
  // The handler called below takes this record out of the event and deletes it, so it must be on
  // the heap and must not be deleted here. The event itself can be local because the call is
  // direct, not queued.
  open.SetClientData(new OpenTarget(EditCommands::webWindowTargetFor(url)));
  onOpenLocalUrlInWebWindow(open);
}

void MainFrame::onNewTab(wxCommandEvent&) { newTab(false); }

void MainFrame::onShowMainToolbar(wxCommandEvent&) {
  wxAuiPaneInfo& pane = manager.GetPane("maintoolbar");
  // GetPane returns an invalid pane info, not null, for an unknown name, so IsOk must be tested
  // before the pane is changed.
  if (!pane.IsOk()) return;
  pane.Show(!pane.IsShown());
  // The changed pane info has no effect on screen until the manager updates.
  manager.Update();
}

void MainFrame::onShowTabs(wxCommandEvent&) {
  // Height 0 hides the tab strip and -1 gives it back its automatic height. A strip 24 pixels high
  // goes to 0, and the next call finds 0 and sets -1.
  book->SetTabCtrlHeight(book->GetTabCtrlHeight() <= 1 ? -1 : 0);
}

void MainFrame::onShowTipBar(wxCommandEvent&) {
  if (!settingsIni) return;
  // Any value but 0 counts as on and turns to 0. The setting is stored before the broadcast, so
  // that a handler reading it, as onTipSettingChanged does, finds the new value.
  settingsIni->setInt("stayonTip", settingsIni->getInt("stayonTip") == 0 ? 1 : 0);
  if (docManager) docManager->broadcast1432();
}

void MainFrame::onZoom(wxCommandEvent& event) {
  TabPage* page = currentPage();
  if (!page || !settingsIni) return;
  const std::vector<int> steps = Menus::zoomSteps(*settingsIni);
  // The bound id range may be longer than the list of steps. With three steps, zoomBase + 2 sets
  // the last one and zoomBase + 3 gives no index, leaving the zoom alone.
  if (auto index = Menus::indexIn(event.GetId(), cmd::zoomBase, int(steps.size())))
    page->setTextZoom(steps[*index]);
}

// ---------------------------------------------------------------- Text

// The page leaves the node, the node's property changes, and the page shows
// the node again in the groups bar's current group.
void MainFrame::reshowWithProperty(TabPage* page, int32_t key, const wxString& value) {
  // The id is kept because the page lets go of its node below, and the node is fetched again by
  // it. The article is saved while the page still shows it; saveCurrentArticle works on the
  // current page, so callers must pass that one.
  const int32_t nodeId = page->node()->id;
  saveCurrentArticle();
  page->showBlank();
  Node* node = nullptr;
  {
    DocumentStoreGuard guard;
    node = db->getNode(nodeId);
    // If the node no longer exists, the page stays blank.
    if (!node) return;
    if (value.empty())
      node->removeAttr(key);
    else
      node->setAttr(key, value);
  }
  Node* group = groups->currentGroupNode();
  // Without a current group in the groups bar, the page's own group is used.
  page->showNode(node, group ? group->id : page->group());
}

void MainFrame::onMode(wxCommandEvent& event) {
  TabPage* page = currentPage();
  if (!page || !page->isNodeMode() || !db || !db->isOpen()) return;
  // Only the html command gives "text/html"; any other id bound to this handler would mean plain
  // text.
  const wxString mime = event.GetId() == cmd::html ? "text/html" : "text/plain";
  wxString current;
  {
    DocumentStoreGuard guard;
    current = page->node()->getAttr(Key::m);
  }
  // Choosing the mode the node already has changes nothing and spares the page a reload.
  if (current != mime) reshowWithProperty(page, Key::m, mime);
}

void MainFrame::onOutliner(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page || !page->isNodeMode() || !db || !db->isOpen()) return;
  wxString mime, outliner;
  {
    DocumentStoreGuard guard;
    mime = page->node()->getAttr(Key::m);
    outliner = page->node()->getAttr(Key::ol);
  }
  // The property is switched for HTML nodes only: a node without it gets "N", and one with any
  // value has it removed, since an empty string tells reshowWithProperty to delete.
  if (mime == "text/html") reshowWithProperty(page, Key::ol, outliner.empty() ? "N" : "");
}

void MainFrame::onReadOnly(wxCommandEvent&) {
  if (!db || !db->isOpen()) return;
  if (TabPage* page = currentPage()) page->toggleLock();
}
