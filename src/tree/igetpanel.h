// How panes and pages reach their main window: the window, its current page,
// its panes, a new tab, and the labelling of tabs. The labelling operations
// change only a tab, never its page. It lives with the outline tree, the
// lowest layer that calls it, so that the tree and the page view see it
// without naming the application; the classes it hands out are only
// declared here (TabPage belongs to the page view above).
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

class wxFrame;
class TabPage;
class GroupContainer;
class TreePanel;
class Navigator;
class Node;

class IGetPanel {
 public:
  virtual ~IGetPanel() = default;
  virtual wxFrame* getFrame() = 0;
  // The selected page; null when the notebook has no selection.
  virtual TabPage* currentPage() = 0;
  virtual GroupContainer* groupContainer() = 0;
  virtual TreePanel* treePanel() = 0;
  virtual Navigator* navigator() = 0;
  // A new page after the current tab (appended when there is none), titled
  // "t.NewTab"; selected when `select`.
  virtual TabPage* newTab(bool select) = 0;
  // The current tab gets the icon "quenvel" and the title "s.Welcome".
  virtual void showWelcomeInCurrentTab() = 0;
  // The current tab gets the node's icon and its shortened caption.
  virtual void showNodeInCurrentTab(Node* node) = 0;
  virtual void setCurrentTabTitle(const wxString& title) = 0;
  // A null bitmap removes the icon.
  virtual void setCurrentTabBitmap(const wxBitmap& bitmap) = 0;
  // Re-labels every tab that shows the node; returns how many there were.
  virtual int refreshTabsOfNode(Node* node) = 0;
};
