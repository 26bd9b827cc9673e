// What the outline tree and the navigation pane need of their main window
// beyond IGetPanel: the current page's shown node and its actions (the
// groups bar's current group they ask of the GroupContainer that
// IGetPanel::groupContainer gives). The main window implements it beside
// IGetPanel and hands it to the constructors of the navigation pane, the tree
// and the groups bar.
#pragma once

#include <cstdint>
#include <vector>

class Node;

class TreeHost {
 public:
  virtual ~TreeHost() = default;
  // The node the current page shows; null for a page without a node or no page.
  virtual Node* currentPageNode() = 0;
  // The current page stores its edited article in its node (TabPage::saveArticle).
  virtual void saveCurrentArticle() = 0;
  // When the current page's text is modified (TabPage::isTextModified), it
  // stores its article and the answer is true; otherwise false.
  virtual bool saveCurrentArticleIfModified() = 0;
  // The current page shows the node, in the group of `groupNodeId` (TabPage::showNode).
  virtual void showNodeInCurrentPage(Node* node, int32_t groupNodeId) = 0;
  // The current page reloads what it shows (TabPage::reload).
  virtual void reloadCurrentPage() = 0;
  // Address box, Reload, Back and Forward of the current page (TabPage::enableNavigation).
  virtual void enableCurrentPageNavigation(bool enable) = 0;
  // The current page's browser control takes the keyboard focus (TabPage::focusWebControl).
  virtual void focusCurrentPage() = 0;
  // Every page of the window learns that the nodes are being deleted: a page
  // showing one of them lets go of it (MainFrame::forEachPage).
  virtual void forEachPage(const std::vector<int32_t>& nodeIds) = 0;
};
