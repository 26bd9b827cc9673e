// The outline of a main window: the tabs of its notebook and the outline
// tree and groups bar following the open document. It makes the pages, labels
// the tabs, restores the tabs a document keeps, lets go of the document's
// nodes when it closes, answers what the tree asks of the current page, and
// follows the notebook's page events.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>

#include "app/tabnotebook.h"

class Database;
class GroupContainer;
class IGetPanel;
class Navigator;
class Node;
class TabPage;

class WindowOutline {
 public:
  // The outline over the window's notebook, panes and document (none owned);
  // `panel` is the window as its pages see it; `keys` handles the keys
  // pressed in a page's browser control.
  WindowOutline(TabNotebook& book, Navigator& navigator, GroupContainer& groups, Database& document,
                IGetPanel& panel, std::function<void(wxKeyEvent&)> keys);

  // A new page of the notebook, showing nodes under the group (not added to it).
  TabPage* makePage(int32_t groupId);
  // The selected page; null when the notebook has no selection.
  TabPage* currentPage() const;

  // ---- the tabs
  static wxString shortenTitle(const wxString& title);
  void showCloseButtonOnActiveTab(bool show);
  TabPage* newTab(bool select);
  void showWelcomeInCurrentTab();
  void showNodeInCurrentTab(Node* node);
  void setCurrentTabTitle(const wxString& title);
  void setCurrentTabBitmap(const wxBitmap& bitmap);
  int refreshTabsOfNode(Node* node);
  // The tab at `index` gets the node's icon and shortened caption.
  void labelTab(size_t index, Node* node);
  // Sets the tab's icon (when given) and caption, only what differs from
  // what the tab shows, without painting the tab row at once.
  void relabelTab(size_t index, const std::optional<wxBitmap>& icon, const wxString& text);
  void forEachPage(const std::vector<int32_t>& nodeIds);
  void showWelcomePage();
  // Every tab but the first goes; the first shows the welcome page.
  void resetTabs();

  // ---- the document
  void documentOpened(bool fromFile);
  // The tabs (and the group) stored in the document, into a window that has one page.
  void restoreTabs();
  // Puts the document's root on the groups bar unless it is there.
  void ensureRootGroup();
  // The document is about to close: the outline and the pages let go of its nodes.
  void documentClosing();
  // A node the tree could not reach in its group: the whole document's group shows it.
  void selectThroughRoot(int32_t nodeId);

  // ---- what the tree asks of the current page (TreeHost's page half)
  Node* currentPageNode() const;
  void saveCurrentArticle();
  bool saveCurrentArticleIfModified();
  void showNodeInCurrentPage(Node* node, int32_t groupNodeId);
  void reloadCurrentPage();
  void enableCurrentPageNavigation(bool enable);
  void focusCurrentPage();

  // ---- the notebook's page events
  void pageChanging(wxAuiNotebookEvent& event);
  void pageChanged(wxAuiNotebookEvent& event);
  void pageClose(wxAuiNotebookEvent& event);

 private:
  TabNotebook& book;
  Navigator& navigator;
  GroupContainer& groups;
  Database& document;
  IGetPanel& panel;
  std::function<void(wxKeyEvent&)> keys;
};
