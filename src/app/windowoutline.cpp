#include "app/windowoutline.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "app/model/runswitches.h"
#include "app/model/savedtabs.h"
#include "app/startupmessage.h"
#include "core/inipropsimple.h"
#include "core/nodepageaddress.h"
#include "core/urlutil.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/webevents.h"

namespace {

// The same picture: the same bitmap data, or equal pixels and transparency
// (the icon list hands out copies).
bool sameIcon(const wxBitmap& a, const wxBitmap& b) {
  if (a.IsSameAs(b)) return true;
  if (!a.IsOk() || !b.IsOk()) return a.IsOk() == b.IsOk();
  if (a.GetSize() != b.GetSize()) return false;
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  const size_t bytes = size_t(x.GetWidth()) * size_t(x.GetHeight());
  if (!x.IsOk() || !y.IsOk() || x.HasAlpha() != y.HasAlpha()) return false;
  if (!std::equal(x.GetData(), x.GetData() + 3 * bytes, y.GetData())) return false;
  return !x.HasAlpha() || std::equal(x.GetAlpha(), x.GetAlpha() + bytes, y.GetAlpha());
}

// A tracing run (app/model/runswitches.h) tells finished pages on standard
// error: the first welcome page once, and every page of a node (start-up
// timing and the window tests wait for them).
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

WindowOutline::WindowOutline(TabNotebook& book, Navigator& navigator, GroupContainer& groups,
                             Database& document, IGetPanel& panel, std::function<void(wxKeyEvent&)> keys)
    : book(book),
      navigator(navigator),
      groups(groups),
      document(document),
      panel(panel),
      keys(std::move(keys)) {}

TabPage* WindowOutline::makePage(int32_t groupId) {
  auto* page = new TabPage(&book, &panel, &document, groupId);
  IWebControl* web = page->browser();
  web->GetWindow()->Bind(WEB_EVT_DOM_CONTENT_LOADED, [web](WebEvent& event) {
    event.Skip();
    tracePageLoaded(web->GetCurrentURI());
  });
  // Keys pressed in the page reach the window's keys first: a key event
  // stays with the window that has the focus, the engine's view inside the control.
  std::function<void(wxWindow*)> bindKeys = [&](wxWindow* window) {
    window->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { keys(event); });
    for (wxWindow* child : window->GetChildren()) bindKeys(child);
  };
  bindKeys(web->GetWindow());
  return page;
}

TabPage* WindowOutline::currentPage() const {
  int selected = book.GetSelection();
  return selected == wxNOT_FOUND ? nullptr : dynamic_cast<TabPage*>(book.GetPage(selected));
}

// ---------------------------------------------------------------- the tabs

wxString WindowOutline::shortenTitle(const wxString& title) {
  int values[1] = {0};
  if (settingsIni) settingsIni->getInts("maxTitleLen", values, 1);
  const int n = values[0];
  if (n < 4 || title.length() <= size_t(n)) return title;
  if (title.StartsWith("file:")) return "..." + title.Right(size_t(n - 3));
  return title.Left(size_t(n - 3)) + "...";
}

void WindowOutline::showCloseButtonOnActiveTab(bool show) {
  long style = book.GetWindowStyleFlag();
  book.SetWindowStyleFlag(show ? style | wxAUI_NB_CLOSE_ON_ACTIVE_TAB
                               : style & ~wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
}

TabPage* WindowOutline::newTab(bool select) {
  Node* group = groups.currentGroupNode();
  TabPage* page = makePage(group ? group->id : 1);
  int selected = book.GetSelection();
  if (selected == wxNOT_FOUND || size_t(selected) + 1 >= book.GetPageCount())
    book.AddPage(page, constantText("t.NewTab"), select);
  else
    book.InsertPage(size_t(selected) + 1, page, constantText("t.NewTab"), select);
  showCloseButtonOnActiveTab(true);
  return page;
}

void WindowOutline::showWelcomeInCurrentTab() {
  int selected = book.GetSelection();
  if (selected == wxNOT_FOUND) return;
  relabelTab(size_t(selected),
             treeIcons ? std::optional<wxBitmap>(treeIcons->bitmap("quenvel")) : std::nullopt,
             constantText("s.Welcome"));
}

void WindowOutline::showNodeInCurrentTab(Node* node) {
  int selected = book.GetSelection();
  if (selected != wxNOT_FOUND) labelTab(size_t(selected), node);
}

void WindowOutline::setCurrentTabTitle(const wxString& title) {
  int selected = book.GetSelection();
  if (selected != wxNOT_FOUND) book.SetPageText(selected, shortenTitle(title));
}

void WindowOutline::setCurrentTabBitmap(const wxBitmap& bitmap) {
  int selected = book.GetSelection();
  if (selected != wxNOT_FOUND) book.SetPageBitmap(selected, bitmap);
}

// Every page refreshes the node's history entries; the tabs that show the
// node's own page take its icon and caption. The result is the tab count.
int WindowOutline::refreshTabsOfNode(Node* node) {
  for (size_t i = 0; node && i < book.GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book.GetPage(i));
    if (page && page->refreshNode(node)) labelTab(i, node);
  }
  return int(book.GetPageCount());
}

void WindowOutline::labelTab(size_t index, Node* node) {
  if (!node || index >= book.GetPageCount()) return;
  relabelTab(index,
             treeIcons ? std::optional<wxBitmap>(treeIcons->bitmap(node->getAttr(Key::i))) : std::nullopt,
             shortenTitle(node->getAttr(Key::cap)));
}

void WindowOutline::relabelTab(size_t index, const std::optional<wxBitmap>& icon, const wxString& text) {
  const bool newIcon = icon && !sameIcon(book.GetPageBitmap(index), *icon);
  const bool newText = book.GetPageText(index) != text;
  if (!newIcon && !newText) return;
  book.relabelPage(index, newText ? &text : nullptr, newIcon ? &*icon : nullptr);
}

void WindowOutline::forEachPage(const std::vector<int32_t>& nodeIds) {
  const int selected = book.GetSelection();
  for (size_t i = 0; i < book.GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book.GetPage(i));
    if (!page) continue;
    Node* shown = page->node();
    bool showsDeleted = shown && std::find(nodeIds.begin(), nodeIds.end(), shown->id) != nodeIds.end();
    // The selected page keeps its node, unless that node is one of those
    // deleted: it would hold it after it is freed.
    page->onNodesChanged(nodeIds, int(i) == selected && !showsDeleted);
    if (!showsDeleted) continue;
    if (page->node() == shown) page->showNode(nullptr, page->group());
    page->showBlank();
    book.SetPageBitmap(i, wxNullBitmap);
    book.SetPageText(i, constantText("t.NewTab"));
  }
}

void WindowOutline::showWelcomePage() {
  if (book.GetSelection() == wxNOT_FOUND && book.GetPageCount() > 0) book.SetSelection(0);
  TabPage* page = currentPage();
  if (!page) page = newTab(true);
  page->showWelcomePage();
  showWelcomeInCurrentTab();
}

void WindowOutline::resetTabs() {
  while (book.GetPageCount() > 1) book.DeletePage(book.GetPageCount() - 1);
  book.SetSelection(0);
  showWelcomePage();
  showCloseButtonOnActiveTab(false);
}

// ---------------------------------------------------------------- the document

void WindowOutline::documentOpened(bool fromFile) {
  groups.rebuild();
  navigator.treePanel()->applyDocumentLook();
  navigator.enableTools(true);
  if (fromFile) {
    restoreTabs();
    return;
  }
  // A new document has no groups yet: its root is the first, so that its outline shows.
  ensureRootGroup();
  groups.showNodeInGroup(rootNodeId, nullptr);
}

// Only when the root is not a group already: opening a document is no
// reason to warn about a duplicate group.
void WindowOutline::ensureRootGroup() {
  if (!groups.hasGroup(rootNodeId)) groups.addGroupAtEnd(rootNodeId);
}

void WindowOutline::restoreTabs() {
  wxString text;
  int32_t storedGroup;
  {
    DocumentStoreGuard guard;
    text = document.getProjectAttr(Key::pgs);
    storedGroup = document.getProjectInt(Key::grp);
  }
  if (text.empty()) {
    int32_t group = storedGroup;
    if (group == 0) {
      ensureRootGroup();
      group = rootNodeId;
    }
    groups.showNodeInGroup(group, nullptr);
  } else {
    std::vector<SavedTab> tabs = parseSavedTabs(text);
    int selectIndex = -1;
    for (size_t k = 0; k < tabs.size(); ++k) {
      const SavedTab& tab = tabs[k];
      Node* node = nullptr;
      {
        DocumentStoreGuard guard;
        if (tab.node >= 1) node = document.getNode(tab.node);
      }
      wxString address = savedTabAddress(tab.address, serverBaseUrl);
      bool nodeTab = node && address.empty();
      if (k == 0) {
        TabPage* page = dynamic_cast<TabPage*>(book.GetPage(0));
        if (nodeTab) {
          // A group that is not on the bar (none stored yet) shows no tree to
          // follow: the page shows its node itself, as the later tabs do.
          if (!groups.showNodeInGroup(tab.group, node) && page) page->showNode(node, tab.group);
          labelTab(0, node);
        } else if (!address.empty() && page) {
          groups.showGroupInTree(tab.group);
          page->setGroup(tab.group);
          page->openUrl(address);
        }
      } else {
        TabPage* page = makePage(tab.group);
        book.AddPage(page, constantText("t.NewTab"), false);
        if (nodeTab) {
          page->showNode(node, tab.group);
          labelTab(book.GetPageCount() - 1, node);
        } else if (!address.empty()) {
          page->openUrl(address);
        }
      }
      if (tab.selected) selectIndex = int(k);
    }
    if (book.GetPageCount() > 1) showCloseButtonOnActiveTab(true);
    if (selectIndex > 0 && size_t(selectIndex) < book.GetPageCount()) book.SetSelection(size_t(selectIndex));
  }
  // A stored group that is no longer on the bar leaves no group selected:
  // the outline then shows the whole document rather than nothing.
  if (!groups.currentGroupNode()) {
    ensureRootGroup();
    groups.showGroupInTree(rootNodeId);
  }
}

void WindowOutline::documentClosing() {
  groups.clearSelection();
  navigator.treePanel()->clear();
  navigator.enableTools(false);
  for (size_t i = 0; i < book.GetPageCount(); ++i)
    if (auto* page = dynamic_cast<TabPage*>(book.GetPage(i))) page->showNode(nullptr, 0);
}

// With the whole document's group loaded already the tree only selects the
// node, so that a node the outline cannot reach posts no further request.
void WindowOutline::selectThroughRoot(int32_t nodeId) {
  Node* node = nullptr;
  {
    DocumentStoreGuard guard;
    if (document.isOpen()) node = document.getNode(nodeId);
  }
  if (!node) return;
  Node* group = groups.currentGroupNode();
  if (group && group->id == rootNodeId) {
    navigator.treePanel()->selectNode(node, false);
    return;
  }
  ensureRootGroup();
  groups.showNodeInGroup(rootNodeId, node);
}

// ---------------------------------------------------------------- TreeHost's page half

Node* WindowOutline::currentPageNode() const {
  TabPage* page = currentPage();
  return page ? page->node() : nullptr;
}

void WindowOutline::saveCurrentArticle() {
  if (TabPage* page = currentPage()) page->saveArticle();
}

bool WindowOutline::saveCurrentArticleIfModified() {
  TabPage* page = currentPage();
  if (!page || !page->isTextModified()) return false;
  page->saveArticle();
  return true;
}

void WindowOutline::showNodeInCurrentPage(Node* node, int32_t groupNodeId) {
  TabPage* page = currentPage();
  if (!page) page = newTab(true);
  page->showNode(node, groupNodeId);
  showNodeInCurrentTab(node);
}

void WindowOutline::reloadCurrentPage() {
  if (TabPage* page = currentPage()) page->reload();
}

void WindowOutline::enableCurrentPageNavigation(bool enable) {
  if (TabPage* page = currentPage()) page->enableNavigation(enable);
}

void WindowOutline::focusCurrentPage() {
  if (TabPage* page = currentPage()) page->focusWebControl();
}

// ---------------------------------------------------------------- page events

// Before the selection changes: the tree leaves navigation mode, so that it
// follows the pages again.
void WindowOutline::pageChanging(wxAuiNotebookEvent& event) {
  event.Skip();
  if (event.GetSelection() == wxNOT_FOUND || event.GetOldSelection() == wxNOT_FOUND) return;
  if (navigator.treePanel()->isNavigationMode()) navigator.toggleNavMode();
}

// The old page keeps its edits, the groups bar and the tree follow the new
// page, and the new page takes the keys.
void WindowOutline::pageChanged(wxAuiNotebookEvent& event) {
  event.Skip();
  const int old = event.GetOldSelection();
  if (old == wxNOT_FOUND) return;
  if (size_t(old) < book.GetPageCount())
    if (auto* previous = dynamic_cast<TabPage*>(book.GetPage(size_t(old)));
        previous && previous->isNodeMode())
      previous->saveArticle();
  TabPage* page = currentPage();
  if (!page) return;
  if (document.isOpen()) {
    if (page->group() > 0) groups.showGroupInTree(page->group());
    if (page->isNodeMode()) navigator.treePanel()->selectNode(page->node(), false);
  }
  page->focusWebControl();
}

// Before a tab closes: the page before it is selected (the last one when
// the first closes), and with one page left the close button goes.
void WindowOutline::pageClose(wxAuiNotebookEvent& event) {
  event.Skip();
  if (navigator.treePanel()->isNavigationMode()) navigator.toggleNavMode();
  const size_t count = book.GetPageCount();
  const int selected = book.GetSelection();
  if (count >= 2 && selected != wxNOT_FOUND)
    book.SetSelection(selected == 0 ? count - 1 : size_t(selected) - 1);
  if (count <= 2) showCloseButtonOnActiveTab(false);
}
