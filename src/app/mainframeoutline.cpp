// The main window's wiring of the outline tree and the pages: what the tree
// asks of the current page and of the groups bar, the tree's and the pages'
// commands, and the outline following the open document.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "app/mainframe.h"
#include "app/savedtabs.h"
#include "app/runswitches.h"
#include "app/startupmessage.h"
#include "core/inipropsimple.h"
#include "core/nodepageaddress.h"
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
  } else if (splitNodePageUrl(uri.utf8_string())) {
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
  // Keys pressed in the page reach the window's keys first: a key event
  // stays with the window that has the focus, the engine's view inside the control.
  std::function<void(wxWindow*)> bindKeys = [&](wxWindow* window) {
    window->Bind(wxEVT_KEY_DOWN, &MainFrame::onKeyDown, this);
    for (wxWindow* child : window->GetChildren()) bindKeys(child);
  };
  bindKeys(web->GetWindow());
  return page;
}

void MainFrame::bindOutlineCommands() {
  // The pending commands' entries and tools stay disabled until they are built.
  // Those with a rule of their own are kept disabled by it.
  const auto ruled = Menus::updateUiIds();
  auto bindPending = [&](int id) {
    if (isPendingCommand(id) && std::find(ruled.begin(), ruled.end(), id) == ruled.end())
      Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdatePending, this, id);
  };
  for (const Menus::Entry& entry : Menus::menuEntries())
    if (entry.kind != Menus::Kind::separator) bindPending(entry.id);
  for (const Menus::Tool& tool : Menus::mainTools()) bindPending(tool.id);
  Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdatePending, this, cmd::zoomBase, cmd::zoomBase + cmd::zoomCount - 1);
  Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdatePending, this, cmd::webSearchBase,
       cmd::webSearchBase + cmd::webSearchCount - 1);
  Bind(wxEVT_UPDATE_UI, &MainFrame::onUpdatePending, this, cmd::windowBase,
       cmd::windowBase + cmd::windowCount - 1);
}

// ---------------------------------------------------------------- the document

void MainFrame::documentOpened(bool fromFile) {
  enableDocumentCommands(true);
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
    DocumentStoreGuard guard;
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
        DocumentStoreGuard guard;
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
  enableDocumentCommands(false);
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
    DocumentStoreGuard guard;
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

void MainFrame::onToggleEditMode(wxCommandEvent&) {
  TabPage* page = currentPage();
  if (!page || !page->isNodeEditable()) return;
  page->toggleEditMode();
  if (page->isEditMode()) page->focusWebControl();
}

void MainFrame::onToggleNavMode(wxCommandEvent&) {
  if (db && db->isOpen() && manager.GetPane("tree").IsShown()) nav->toggleNavMode();
}

// Before the selection changes: the tree leaves navigation mode, so that it
// follows the pages again.
void MainFrame::onPageChanging(wxAuiNotebookEvent& event) {
  event.Skip();
  if (event.GetSelection() == wxNOT_FOUND || event.GetOldSelection() == wxNOT_FOUND) return;
  if (treePanel()->isNavigationMode()) nav->toggleNavMode();
}

// The old page keeps its edits, the groups bar and the tree follow the new
// page, and the new page takes the keys.
void MainFrame::onPageChanged(wxAuiNotebookEvent& event) {
  event.Skip();
  const int old = event.GetOldSelection();
  if (old == wxNOT_FOUND) return;
  if (size_t(old) < book->GetPageCount())
    if (auto* previous = dynamic_cast<TabPage*>(book->GetPage(size_t(old)));
        previous && previous->isNodeMode())
      previous->saveArticle();
  TabPage* page = currentPage();
  if (!page) return;
  if (db->isOpen()) {
    if (page->group() > 0) groups->showGroupInTree(page->group());
    if (page->isNodeMode()) treePanel()->selectNode(page->node(), false);
  }
  page->focusWebControl();
}

// Before a tab closes: the page before it is selected (the last one when
// the first closes), and with one page left the close button goes.
void MainFrame::onPageClose(wxAuiNotebookEvent& event) {
  event.Skip();
  if (treePanel()->isNavigationMode()) nav->toggleNavMode();
  const size_t count = book->GetPageCount();
  const int selected = book->GetSelection();
  if (count >= 2 && selected != wxNOT_FOUND)
    book->SetSelection(selected == 0 ? count - 1 : size_t(selected) - 1);
  if (count <= 2) showCloseButtonOnActiveTab(false);
}
