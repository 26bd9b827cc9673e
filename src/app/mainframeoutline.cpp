// The main window's wiring of the outline tree and the pages: what the tree
// asks of the current page and of the groups bar, the tree's and the pages'
// commands, and the outline following the open document.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/mainframe.h"
#include "app/savedtabs.h"
#include "app/runswitches.h"
#include "app/startupmessage.h"
#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/treeiconlist.h"
#include "store/node.h"
#include "webcontrol/webevents.h"

namespace {

// A tracing run (app/runswitches.h) tells finished pages on standard error:
// the first welcome page once, and every page of a node (start-up timing and
// the window tests wait for them).
void tracePageLoaded(const wxString& uri) {
  static bool welcomeTold = false;
  if (!runSwitches.traceStartup) return;
  if (uri.EndsWith("/appdata/html/bonvenon.html")) {
    if (welcomeTold) return;
    welcomeTold = true;
    traceLine("welcome page loaded");
  } else if (uri.Contains("/doc/")) {
    traceLine("node page loaded " + uri);
  }
}

}  // namespace

TabPage* MainFrame::makePage(int32_t groupId) {
  auto* page = new TabPage(book, this, db, groupId);
  IWebControl* web = page->browser();
  web->GetWindow()->Bind(WEB_EVT_DOM_CONTENT_LOADED, [web](WebEvent& event) {
    event.Skip();
    tracePageLoaded(web->GetCurrentURI());
  });
  return page;
}

void MainFrame::bindOutlineCommands() {
  Bind(wxEVT_MENU, &MainFrame::onSelectNodeEvent, this, cmdSelectNode);
  Bind(wxEVT_MENU, &MainFrame::onToggleEdit, this, cmdToggleEdit);
  Bind(wxEVT_MENU, &MainFrame::onNavMode, this, cmdNavMode);
  for (int id : {int(cmdSave), int(cmdSaveAs), int(cmdPassword), int(cmdCloseDocument)})
    Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdateUI, this, id);
  book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &MainFrame::onPageChanging, this);
  book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MainFrame::onPageChanged, this);
  wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F5, cmdNavMode)};
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
}

// ---------------------------------------------------------------- the document

void MainFrame::documentOpened(bool fromFile) {
  groups->rebuild();
  treePanel()->applyDocumentLook();
  nav->enableTools(true);
  if (fromFile) {
    restoreTabs();
    return;
  }
  // A new document has no groups yet: its root is the first, so that its outline shows.
  ensureRootGroup();
  groups->showNodeInGroup(rootNodeId, nullptr);
}

// Only when the root is not a group already: opening a document is no
// reason to warn about a duplicate group.
void MainFrame::ensureRootGroup() {
  if (!groups->hasGroup(rootNodeId)) groups->addGroupAtEnd(rootNodeId);
}

void MainFrame::labelTab(size_t index, Node* node) {
  if (!node || index >= book->GetPageCount()) return;
  if (treeIcons) book->SetPageBitmap(index, treeIcons->bitmap(node->getAttr(Key::i)));
  book->SetPageText(index, shortenTitle(node->getAttr(Key::cap)));
}

void MainFrame::restoreTabs() {
  wxString text;
  int32_t storedGroup;
  {
    std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
    text = db->getProjectAttr(Key::pgs);
    storedGroup = db->getProjectInt(Key::grp);
  }
  if (text.empty()) {
    int32_t group = storedGroup;
    if (group == 0) {
      ensureRootGroup();
      group = rootNodeId;
    }
    groups->showNodeInGroup(group, nullptr);
  } else {
    std::vector<SavedTab> tabs = parseSavedTabs(text);
    int selectIndex = -1;
    for (size_t k = 0; k < tabs.size(); ++k) {
      const SavedTab& tab = tabs[k];
      Node* node = nullptr;
      {
        std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
        if (tab.node >= 1) node = db->getNode(tab.node);
      }
      wxString address = savedTabAddress(tab.address, serverBaseUrl);
      bool nodeTab = node && address.empty();
      if (k == 0) {
        TabPage* page = dynamic_cast<TabPage*>(book->GetPage(0));
        if (nodeTab) {
          groups->showNodeInGroup(tab.group, node);
          labelTab(0, node);
        } else if (!address.empty() && page) {
          groups->showGroupInTree(tab.group);
          page->setGroup(tab.group);
          page->openUrl(address);
        }
      } else {
        TabPage* page = makePage(tab.group);
        book->AddPage(page, constantText("t.NewTab"), false);
        if (nodeTab) {
          page->showNode(node, tab.group);
          labelTab(book->GetPageCount() - 1, node);
        } else if (!address.empty()) {
          page->openUrl(address);
        }
      }
      if (tab.selected) selectIndex = int(k);
    }
    if (book->GetPageCount() > 1) showCloseButtonOnActiveTab(true);
    if (selectIndex > 0 && size_t(selectIndex) < book->GetPageCount())
      book->SetSelection(size_t(selectIndex));
  }
  // A stored group that is no longer on the bar leaves no group selected:
  // the outline then shows the whole document rather than nothing.
  if (!groups->currentGroupNode()) {
    ensureRootGroup();
    groups->showGroupInTree(rootNodeId);
  }
}

void MainFrame::documentClosing() {
  groups->clearSelection();
  treePanel()->clear();
  nav->enableTools(false);
  for (size_t i = 0; i < book->GetPageCount(); ++i)
    if (auto* page = dynamic_cast<TabPage*>(book->GetPage(i))) page->showNode(nullptr, 0);
}

// ---------------------------------------------------------------- TreeHost

Node* MainFrame::currentPageNode() {
  TabPage* page = currentPage();
  return page ? page->node() : nullptr;
}

void MainFrame::saveCurrentArticle() {
  if (TabPage* page = currentPage()) page->saveArticle();
}

bool MainFrame::saveCurrentArticleIfModified() {
  TabPage* page = currentPage();
  if (!page || !page->isTextModified()) return false;
  page->saveArticle();
  return true;
}

void MainFrame::showNodeInCurrentPage(Node* node, int32_t groupNodeId) {
  TabPage* page = currentPage();
  if (!page) page = newTab(true);
  page->showNode(node, groupNodeId);
  showNodeInCurrentTab(node);
}

void MainFrame::reloadCurrentPage() {
  if (TabPage* page = currentPage()) page->reload();
}

void MainFrame::enableCurrentPageNavigation(bool enable) {
  if (TabPage* page = currentPage()) page->enableNavigation(enable);
}

void MainFrame::focusCurrentPage() {
  if (TabPage* page = currentPage()) page->focusWebControl();
}

Node* MainFrame::currentGroupNode() { return groups->currentGroupNode(); }

int32_t MainFrame::currentGroupSelection() { return groups->currentGroupSelection(); }

std::vector<int32_t> MainFrame::currentGroupExpanded() { return groups->currentGroupExpanded(); }

// ---------------------------------------------------------------- commands

// The tree was asked for a node outside its group: the whole document's
// group shows it. With that group loaded already the tree only selects it,
// so that a node the outline cannot reach posts no further request.
void MainFrame::onSelectNodeEvent(wxCommandEvent& event) {
  Node* node = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
    if (db && db->isOpen()) node = db->getNode(int32_t(event.GetExtraLong()));
  }
  if (!node) return;
  Node* group = currentGroupNode();
  if (group && group->id == rootNodeId) {
    treePanel()->selectNode(node, false);
    return;
  }
  ensureRootGroup();
  groups->showNodeInGroup(rootNodeId, node);
}

void MainFrame::onUpdateUI(wxUpdateUIEvent& event) {
  wxMenuBar* bar = GetMenuBar();
  if (!bar || !bar->FindItem(event.GetId())) return;
  bar->Enable(event.GetId(), db && db->isOpen());
}

void MainFrame::onToggleEdit(wxCommandEvent&) {
  if (TabPage* page = currentPage()) page->toggleEditMode();
}

void MainFrame::onNavMode(wxCommandEvent&) {
  if (db && db->isOpen()) nav->toggleNavMode();
}

void MainFrame::onPageChanging(wxAuiNotebookEvent& event) {
  event.Skip();
  saveCurrentArticle();
}

// The tree follows the tab: it selects the node the new tab shows.
void MainFrame::onPageChanged(wxAuiNotebookEvent& event) {
  event.Skip();
  TabPage* page = currentPage();
  if (!page || !db->isOpen()) return;
  if (page->group() > 0) groups->showGroupInTree(page->group());
  if (page->node() && !treePanel()->isNavigationMode()) treePanel()->selectNode(page->node(), false);
}
