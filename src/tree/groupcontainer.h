// The groups bar of a main window: the nodes the user placed on it as
// groups, in the document's order ("grps"), one panel per group. Selecting a
// group makes the outline tree show that node as its root; each group
// remembers its tree's selected node and expanded items ("grpsel",
// "grpexp"). The bar reaches the tree through IGetPanel and the current page
// through the window's TreeHost. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/wx.h>

#include "tree/grouppanel.h"

class Database;
class IGetPanel;
class Node;
class TreeHost;

class GroupContainer : public wxPanel, public IGroup {
 public:
  // `getPanel` and `host` are the main window (not owned).
  GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* getPanel, TreeHost* host, Database* db);

  // Reads the panels' look and the bar's background from the document,
  // storing the defaults into a document that has none.
  void loadStyle();
  // Makes the container of the form "Glay" asks for (1: horizontal, else
  // vertical), replacing one of the other form, and loads the document's
  // groups into it.
  void rebuild();

  // What the tree asks of the bar (virtual for the tree tests' stand-in).
  // The selected group's node; null when none is selected.
  virtual Node* currentGroupNode() const;
  // The selected group's remembered tree node id (0 when none is selected).
  virtual int32_t currentGroupSelection() const;
  // The selected group's remembered expanded node ids.
  virtual std::vector<int32_t> currentGroupExpanded() const;

  // Puts the node on the bar at `index` (-1: at the end); a node already on
  // the bar is refused with a warning. False when nothing was added.
  bool addGroup(int32_t nodeId, int index);
  bool addGroupAtEnd(int32_t nodeId) { return addGroup(nodeId, -1); }
  // Whether the node is on the bar.
  bool hasGroup(int32_t nodeId) const { return findPanel(nodeId) != nullptr; }
  // Moves the group to `index` (-1: to the end).
  void moveGroup(int32_t nodeId, int index);
  // Drops the groups of deleted nodes and forgets those nodes in every group's state.
  void removeDeletedGroups(const std::vector<int32_t>& deletedIds);
  // Writes every group's remembered tree state into its node, when the
  // setting "save" asks for tab and group state (its second flag).
  void save();
  // Writes "grps" when the bar's order differs from it; true when written.
  bool saveOrder();
  // Marks the group of the node selected without touching the tree.
  void highlightGroup(Node* node);
  // Selects the group of that id; when that switched groups, the current
  // article is saved and the tree shows the group.
  void showGroupInTree(int32_t groupNodeId);
  // Selects the group of that id and the node in the tree (null: the
  // group's remembered node). False when the bar has no such group.
  bool showNodeInGroup(int32_t groupNodeId, Node* node);
  // Repaints the group of the node, if it is on the bar.
  void refreshGroup(Node* node);
  // Empties the bar (the window's document is closed).
  void clearSelection();
  // Gives every panel the minimum size and lays them out again (the panel
  // size of the preferences changed).
  void resizePanels(int width, int height);
  // The index of the visible panel under the point of the bar, -1 when none.
  int indexAt(int x, int y) const;

  // IGroup
  bool selectGroup(GroupPanel* panel) override;
  void openGroupInNewTab(GroupPanel* panel) override;
  void removeGroup(GroupPanel* panel) override;

  // The panels in bar order.
  std::vector<GroupPanel*> panels() const;
  IGroupContainer* groupContainer() const { return container; }
  Database* document() const { return db; }
  const GroupStyle& groupStyle() const { return style; }

  // Shows the warning of a text-table key; the default is the program's
  // message box, scripted runs and tests put their own.
  std::function<void(const wxString& key)> warn;

 private:
  GroupPanel* findPanel(int32_t nodeId) const;
  GroupPanel* findPanelOfNode(Node* node) const;
  int indexOf(GroupPanel* panel) const;
  // What selectPanel did.
  enum PanelSelection : int { noPanel = 0, alreadySelected = 1, selectionMoved = 2 };
  // Selects the panel (storing the tree state of the one selected before);
  // answers a PanelSelection.
  int selectPanel(GroupPanel* panel);
  bool followSelection(int selected, Node* node);

  IGroupContainer* container = nullptr;
  GroupPanel* selected = nullptr;
  IGetPanel* getPanel;
  TreeHost* host;
  Database* db;
  GroupStyle style;
  wxColour background;
};
