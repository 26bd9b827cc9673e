// The pieces of the groups bar: the look its panels share, the panel that
// draws one group and takes its clicks, menu and drags, the interface through
// which a panel reports to its bar, and the two forms of the container that
// holds the panels (a horizontal strip and a vertical list; the bar sees
// them only through IGroupContainer).
#pragma once

#include <cstdint>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/wx.h>

class Database;
class ImageButton;
class Node;
class TreePanel;
class GroupPanel;

// The look of a bar's panels, from the document ("Gsize", "GFname",
// "GFsize", "Gfc", "Ghi", "Gsfc", "Gshi").
struct GroupStyle {
  int32_t width = -1;  // -1: the panel's natural width
  int32_t height = 25;
  wxString fontFace = "Arial";
  int32_t fontSize = 10;
  wxColour textColour{0, 0, 0};
  wxColour backColour{254, 250, 233};
  wxColour selTextColour{49, 106, 197};
  wxColour selBackColour{238, 238, 250};
};

// How a panel reports to its bar.
class IGroup {
 public:
  virtual ~IGroup() = default;
  // The user clicked the panel.
  virtual bool selectGroup(GroupPanel* panel) = 0;
  // The user chose to open the group in a new tab.
  virtual void openGroupInNewTab(GroupPanel* panel) = 0;
  // The user chose to remove the group from the bar.
  virtual void removeGroup(GroupPanel* panel) = 0;
};

// The form of the bar that holds the panels. It keeps the panel count
// itself: inserting, appending and detaching leave it to adjustCount.
class IGroupContainer {
 public:
  virtual ~IGroupContainer() = default;
  // Makes and appends a panel for every "grps" node the document has; returns how many.
  virtual int loadGroups(Database* db, GroupStyle* style, IGroup* group) = 0;
  virtual int count() = 0;
  // Removes and destroys every panel.
  virtual void clear() = 0;
  virtual int adjustCount(int delta) = 0;
  virtual bool isHorizontal() = 0;
  virtual wxWindow* window() = 0;
  virtual wxSizer* sizer() = 0;
  virtual void layoutPanels(bool fit) = 0;
  virtual void insertPanel(int index, wxWindow* panel) = 0;
  virtual void appendPanel(wxWindow* panel) = 0;
  virtual bool detachPanel(wxWindow* panel) = 0;
  // The panel at the index; null when there is none.
  virtual GroupPanel* panelAt(int index) = 0;
  virtual GroupPanel* createPanel(Node* node, GroupStyle* style, IGroup* group) = 0;
  virtual bool isIndexVisible(int index) = 0;
  // Lays the panels out again with the panel at `index` in view (-1: any).
  virtual void layout(int index) = 0;
};

// One group: its node's icon and caption, painted selected or not.
class GroupPanel : public wxPanel {
 public:
  enum { cmdOpenInNewTab = 404, cmdRemove = 405 };
  GroupPanel(wxWindow* parent, Node* node, GroupStyle* style, IGroup* group);

  void setSelected(bool on);
  bool isSelected() const { return selected; }
  // Remembers the tree's expanded items and its selected node.
  void storeTreeState(TreePanel* tree);

  Node* node;
  int32_t selectedNodeId;
  std::vector<int32_t> expandedIds;

 private:
  void onPaint(wxPaintEvent& event);
  void onLeftDown(wxMouseEvent& event);
  void onEnter(wxMouseEvent& event);
  void onRightDown(wxMouseEvent& event);
  void onMenu(wxCommandEvent& event);
  // A left-button drag carries the group (kind 1 of the transfer record).
  void onMotion(wxMouseEvent& event);

  bool selected = false;
  GroupStyle* style;
  IGroup* group;
};

// The vertical form: one panel per row in a scrolled window.
class GroupContainerV : public wxScrolledWindow, public IGroupContainer {
 public:
  GroupContainerV(wxWindow* parent, const wxSize& size);

  int loadGroups(Database* db, GroupStyle* style, IGroup* group) override;
  int count() override { return panelCount; }
  void clear() override;
  int adjustCount(int delta) override;
  bool isHorizontal() override { return false; }
  wxWindow* window() override { return this; }
  wxSizer* sizer() override { return GetSizer(); }
  void layoutPanels(bool fit) override;
  void insertPanel(int index, wxWindow* panel) override;
  void appendPanel(wxWindow* panel) override;
  bool detachPanel(wxWindow* panel) override;
  GroupPanel* panelAt(int index) override;
  GroupPanel* createPanel(Node* node, GroupStyle* style, IGroup* group) override;
  bool isIndexVisible(int) override { return true; }
  void layout(int index) override;

 private:
  int panelCount = 0;
};

// The horizontal form: as many panels as fit side by side, scrolled one
// panel at a time by the arrow buttons, and a menu of all groups.
class GroupContainerH : public wxPanel, public IGroupContainer {
 public:
  enum {
    cmdLeft = 406,
    cmdRight = 407,
    cmdMenu = 408,
    cmdFirstEntry = 409,  // the list menu's entry i has id cmdFirstEntry + i
    cmdLastEntry = 608,   // so it lists at most 200 groups
  };
  GroupContainerH(wxWindow* parent, const wxSize& size);

  int loadGroups(Database* db, GroupStyle* style, IGroup* group) override;
  int count() override { return panelCount; }
  void clear() override;
  int adjustCount(int delta) override;
  bool isHorizontal() override { return true; }
  wxWindow* window() override { return this; }
  wxSizer* sizer() override { return innerPanel->GetSizer(); }
  void layoutPanels(bool fit) override;
  void insertPanel(int index, wxWindow* panel) override;
  void appendPanel(wxWindow* panel) override;
  bool detachPanel(wxWindow* panel) override;
  GroupPanel* panelAt(int index) override;
  GroupPanel* createPanel(Node* node, GroupStyle* style, IGroup* group) override;
  bool isIndexVisible(int index) override { return first <= index && index < first + visible; }
  void layout(int index) override;

  // How many panels fit side by side in `width` pixels, each at least the
  // setting "grpMinWidth" wide (100 when unset); at least one when there are panels.
  int columnsFor(int width);
  // Shows exactly the panels of the visible run, then updates the buttons.
  void applyVisibleRange(bool relayout);
  // The arrows are enabled where scrolling that way is possible.
  void updateButtons();

  int firstVisible() const { return first; }
  int visibleCount() const { return visible; }
  wxWindow* panelArea() const { return innerPanel; }
  ImageButton* button(int id) const;
  // The list of all groups in bar order, the selected one ticked (the
  // caller owns it).
  wxMenu* listMenu();

 private:
  void onPaint(wxPaintEvent& event);
  void onSize(wxSizeEvent& event);
  void onButton(wxCommandEvent& event);
  void onListEntry(wxCommandEvent& event);
  void showListMenu();

  wxPanel* innerPanel = nullptr;
  ImageButton* leftButton = nullptr;
  ImageButton* rightButton = nullptr;
  ImageButton* menuButton = nullptr;
  int first = 0;
  int visible = 0;
  int panelCount = 0;
  wxColour colour;
  IGroup* group = nullptr;  // the bar, told when a group is chosen from the list
  // The group node ids of the list menu's entries, as it was built: the
  // menu's loop may change the panels, so a choice names its group by id.
  std::vector<int32_t> listEntryIds;
};
