// The main window's wiring of the outline tree and the pages: what the tree
// asks of the current page and of the groups bar, the tree's and the pages'
// commands, and the outline following the open document.
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/mainframe.h"
#include "app/panes.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/node.h"
#include "webcontrol/webevents.h"

namespace {

// The document's root node: the tree's group while the groups bar has none.
constexpr int32_t rootNodeId = 1;

// QUENVEL_TRACE_STARTUP makes finished pages print a line on standard error:
// the first welcome page once, and every page of a node (start-up timing and
// the window tests wait for them).
void tracePageLoaded(const wxString& uri) {
  static const bool tracing = std::getenv("QUENVEL_TRACE_STARTUP") != nullptr;
  static bool welcomeTold = false;
  if (!tracing) return;
  if (uri.EndsWith("/appdata/html/bonvenon.html")) {
    if (welcomeTold) return;
    welcomeTold = true;
    std::fprintf(stderr, "quenvel: welcome page loaded\n");
  } else if (uri.Contains("/doc/")) {
    std::fprintf(stderr, "quenvel: node page loaded %s\n", static_cast<const char*>(uri.utf8_str()));
  } else {
    return;
  }
  std::fflush(stderr);
}

}  // namespace

TabPage* MainFrame::makePage() {
  auto* page = new TabPage(book, this, db, rootNodeId);
  IWebControl* web = page->browser();
  web->GetWindow()->Bind(WEB_EVT_DOM_CONTENT_LOADED, [web](WebEvent& event) {
    event.Skip();
    tracePageLoaded(web->GetCurrentURI());
  });
  return page;
}

void MainFrame::bindOutlineCommands() {
  Bind(wxEVT_MENU, &MainFrame::onShowNodeGroup, this, cmdShowNodeGroup);
  Bind(wxEVT_MENU, &MainFrame::onToggleEdit, this, cmdToggleEdit);
  Bind(wxEVT_MENU, &MainFrame::onNavMode, this, cmdNavMode);
  book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &MainFrame::onPageChanging, this);
  book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &MainFrame::onPageChanged, this);
  wxAcceleratorEntry keys[] = {wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F5, cmdNavMode)};
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
}

// ---------------------------------------------------------------- the document

void MainFrame::documentOpened() {
  TreePanel* tree = treePanel();
  tree->applyDocumentLook();
  nav->enableTools(true);
  tree->loadTree(currentGroupNode());
  tree->selectNode(nullptr, false);
  // Selecting the item a fresh tree already holds selected changes nothing:
  // the page is given the node here.
  Node* selected = tree->getSelectedNode();
  Node* group = currentGroupNode();
  if (selected && group && currentPageNode() != selected) showNodeInCurrentPage(selected, group->id);
}

void MainFrame::documentClosing() {
  treePanel()->clear();
  nav->enableTools(false);
  for (size_t i = 0; i < book->GetPageCount(); ++i)
    if (auto* page = dynamic_cast<TabPage*>(book->GetPage(i))) page->showNode(nullptr, rootNodeId);
}

// ---------------------------------------------------------------- TreeHost

Node* MainFrame::currentPageNode() {
  TabPage* page = currentPage();
  return page ? page->node() : nullptr;
}

void MainFrame::saveCurrentArticle() {
  if (TabPage* page = currentPage()) page->saveArticle();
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

// The page keeps its navigation controls: it has no switch for them.
void MainFrame::enableCurrentPageNavigation(bool) {}

void MainFrame::focusCurrentPage() {
  if (TabPage* page = currentPage()) page->focusWebControl();
}

// The groups bar holds no groups yet: the tree shows the whole document.
Node* MainFrame::currentGroupNode() {
  std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
  return db && db->isOpen() ? db->getNode(rootNodeId) : nullptr;
}

int32_t MainFrame::currentGroupSelection() { return 0; }

std::vector<int32_t> MainFrame::currentGroupExpanded() { return {}; }

// ---------------------------------------------------------------- commands

void MainFrame::onShowNodeGroup(wxCommandEvent& event) {
  Node* node = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(documentStoreLock);
    if (db && db->isOpen()) node = db->getNode(int32_t(event.GetExtraLong()));
  }
  if (!node) return;
  saveCurrentArticle();
  Node* group = currentGroupNode();
  showNodeInCurrentPage(node, group ? group->id : rootNodeId);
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
  if (page && page->node() && !treePanel()->isNavigationMode()) treePanel()->selectNode(page->node(), false);
}
