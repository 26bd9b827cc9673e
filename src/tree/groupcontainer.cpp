/*
 * Shows the groups as a bar of panels, horizontal or vertical, and keeps the outline tree in step
 * with the selected one. rebuild makes the container of the right form and loads the panels;
 * before its first call there is no container and most methods do nothing. Switching goes through
 * selectPanel, which stores the tree's state in the panel being left, and then usually
 * followSelection, which loads the new group's tree. Methods that change the bar adjust the
 * container, lay it out and then store the order.
 */
#include "tree/groupcontainer.h"

#include <algorithm>

#include "tree/igetpanel.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupdroptarget.h"
#include "tree/model/groupstate.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/dialogs/messagebox.h"

namespace {

// An unset colour gives the fallback, so a missing setting never reaches the drawing code as an
// invalid colour.
wxColour toColour(const RgbColour& c, const wxColour& fallback) {
  return c.IsOk() ? wxColour(c.red, c.green, c.blue) : fallback;
}

RgbColour toRgb(const wxColour& c) { return RgbColour(c.Red(), c.Green(), c.Blue()); }

bool keepsGroupState() { return saveFlag(SaveFlag::tabsAndGroups) == '1'; }

}  // namespace

GroupContainer::GroupContainer(wxWindow* parent, wxWindowID id, IGetPanel* getPanel, TreeHost* host,
                               Database* db)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      getPanel(getPanel),
      host(host),
      db(db),
      background(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) {
  SetSizer(new wxBoxSizer(wxVERTICAL));
  // Held as a callable taking a text key, so the message box can be replaced by another way of
  // warning.
  warn = [this](const wxString& key) {
    myMessageBox(constantText(key), constantText("s.Title"), wxOK | wxICON_WARNING, this);
  };
  loadStyle();
  // The window takes ownership of the drop target.
  SetDropTarget(new GroupDropTarget(this));
}

// ---------------------------------------------------------------- look and loading

void GroupContainer::loadStyle() {
  const wxColour system = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  // The style is updated in place, because the container and its panels are handed its address.
  const GroupLook look = loadGroupLook(db, toRgb(system));
  style.width = look.width;
  style.height = look.height;
  style.fontFace = look.fontFace;
  style.fontSize = look.fontSize;
  style.textColour = toColour(look.text, GroupStyle().textColour);
  style.backColour = toColour(look.back, GroupStyle().backColour);
  style.selTextColour = toColour(look.selText, GroupStyle().selTextColour);
  style.selBackColour = toColour(look.selBack, GroupStyle().selBackColour);
  background = toColour(look.background, system);
  if (container) {
    container->window()->SetBackgroundColour(background);
    // Only the vertical form scrolls in this way: not sideways, and by one panel height per step.
    // The lower limit of 1 keeps a height of 0 from turning vertical scrolling off.
    if (!container->isHorizontal())
      if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(container->window()))
        scrolled->SetScrollRate(0, std::max(1, int(style.height)));
    container->window()->Refresh();
  }
}

// Keeps the container if the orientation is unchanged and only loads the groups again; a changed
// orientation replaces it and its panels.
void GroupContainer::rebuild() {
  bool horizontal = groupsBarIsHorizontal(db);
  if (container && container->isHorizontal() != horizontal) {
    // The old form goes with its panels; the caller marks the selected group again.
    selected = nullptr;
    // Both pointers are cleared before the windows they point to are destroyed.
    container = nullptr;
    DestroyChildren();
  }
  if (!container) {
    if (horizontal) {
      auto* strip = new GroupContainerH(this, GetClientSize());
      container = strip;
    } else {
      auto* list = new GroupContainerV(this, GetClientSize());
      container = list;
    }
    GetSizer()->Add(container->window(), 1, wxEXPAND);
    Layout();
  }
  // Runs after the container exists, so that a new one gets its background, and before the groups
  // load, so that their panels start with the current style.
  loadStyle();
  container->loadGroups(db, &style, this);
}

void GroupContainer::resizePanels(int width, int height) {
  if (!container) return;
  for (GroupPanel* panel : panels()) panel->SetMinSize(wxSize(width, height));
  container->layoutPanels(true);
}

// The point is in the bar's coordinates and a panel's rectangle in its
// parent's, which in the horizontal form lies right of the left button: the
// point is carried over to the panels' parent first.
int GroupContainer::indexAt(int x, int y) const {
  if (!container) return -1;
  wxPoint onScreen = ClientToScreen(wxPoint(x, y));
  for (int i = 0; i < container->count(); ++i) {
    GroupPanel* panel = container->panelAt(i);
    // A panel that is not visible still has a rectangle, so it is skipped lest it answer for a
    // point where it isn't seen.
    if (!panel || !container->isIndexVisible(i)) continue;
    wxPoint point = panel->GetParent()->ScreenToClient(onScreen);
    if (wxRect(panel->GetPosition(), panel->GetSize()).Contains(point)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- the selected group

Node* GroupContainer::currentGroupNode() const { return selected ? selected->node : nullptr; }

// 0 stands for no selected group.
int32_t GroupContainer::currentGroupSelection() const { return selected ? selected->selectedNodeId : 0; }

std::vector<int32_t> GroupContainer::currentGroupExpanded() const {
  return selected ? selected->expandedIds : std::vector<int32_t>();
}

// Panels come in bar order with empty places left out. indexOf counts in this list, so its result
// is a container index only while the container has no empty place.
std::vector<GroupPanel*> GroupContainer::panels() const {
  std::vector<GroupPanel*> out;
  if (!container) return out;
  for (int i = 0; i < container->count(); ++i)
    if (GroupPanel* panel = container->panelAt(i)) out.push_back(panel);
  return out;
}

GroupPanel* GroupContainer::findPanel(int32_t nodeId) const {
  for (GroupPanel* panel : panels())
    if (panel->node && panel->node->id == nodeId) return panel;
  return nullptr;
}

// Compares the node objects themselves, where findPanel compares ids; a null node matches nothing.
GroupPanel* GroupContainer::findPanelOfNode(Node* node) const {
  if (!node) return nullptr;
  for (GroupPanel* panel : panels())
    if (panel->node == node) return panel;
  return nullptr;
}

int GroupContainer::indexOf(GroupPanel* panel) const {
  std::vector<GroupPanel*> all = panels();
  auto at = std::find(all.begin(), all.end(), panel);
  return at == all.end() ? -1 : int(at - all.begin());
}

// Moves the mark and reports what happened, but loads no tree: callers use the result to decide
// whether one is needed.
int GroupContainer::selectPanel(GroupPanel* panel) {
  if (!panel) return noPanel;
  if (panel == selected) return alreadySelected;
  if (selected) {
    // The tree still shows the old group here. Its selection and expanded items must be stored
    // now, because loading the next group replaces them.
    selected->storeTreeState(getPanel ? getPanel->treePanel() : nullptr);
    selected->setSelected(false);
  }
  panel->setSelected(true);
  selected = panel;
  return selectionMoved;
}

// Returns false only when there was no panel; without a tree it still returns true.
bool GroupContainer::followSelection(int result, Node* node) {
  if (result == noPanel) return false;
  // The article is saved before the tree changes, while the old node is still the current one.
  if (host) host->saveCurrentArticle();
  TreePanel* tree = getPanel ? getPanel->treePanel() : nullptr;
  if (!tree) return true;
  // Reselecting the same group skips the load, so its tree keeps its state. The node is selected
  // after any load, since it must be found in the new tree.
  if (result == selectionMoved) tree->loadTree(selected->node);
  tree->selectNode(node, true);
  return true;
}

bool GroupContainer::selectGroup(GroupPanel* panel) {
  int result = selectPanel(panel);
  Node* node = nullptr;
  // For the group already selected, the tree's present node is passed on and so stays selected;
  // for a newly selected group the node is null.
  if (result == alreadySelected && getPanel && getPanel->treePanel())
    node = getPanel->treePanel()->getSelectedNode();
  return followSelection(result, node);
}

void GroupContainer::openGroupInNewTab(GroupPanel* panel) {
  // The tab comes first, before the selection changes; it is opened even if the panel is null.
  if (getPanel) getPanel->newTab(true);
  selectGroup(panel);
}

// Only moves the mark: no tree state is stored and no tree is loaded. A node without a panel
// leaves no group selected.
void GroupContainer::highlightGroup(Node* node) {
  GroupPanel* panel = findPanelOfNode(node);
  if (selected && selected != panel) selected->setSelected(false);
  selected = panel;
  if (panel) panel->setSelected(true);
}

void GroupContainer::showGroupInTree(int32_t groupNodeId) {
  // Goes on only if the selection really moved, so an unknown group and the one already shown both
  // leave article and tree alone.
  if (selectPanel(findPanel(groupNodeId)) != selectionMoved) return;
  if (host) host->saveCurrentArticle();
  if (getPanel && getPanel->treePanel()) getPanel->treePanel()->loadTree(selected->node);
}

bool GroupContainer::showNodeInGroup(int32_t groupNodeId, Node* node) {
  GroupPanel* panel = findPanel(groupNodeId);
  if (!panel) return false;
  return followSelection(selectPanel(panel), node);
}

void GroupContainer::refreshGroup(Node* node) {
  if (GroupPanel* panel = findPanelOfNode(node)) panel->Refresh();
}

void GroupContainer::clearSelection() {
  if (container) container->clear();
  selected = nullptr;
}

// ---------------------------------------------------------------- changing the bar

bool GroupContainer::addGroup(int32_t nodeId, int index) {
  // Adds a group once per node; each refusal returns before the bar or the stored order has
  // changed.
  if (!container || !db || !db->isOpen()) return false;
  if (findPanel(nodeId)) {
    if (warn) warn("m.SameGroupExists");
    return false;
  }
  Node* node = groupNodeById(db, nodeId);
  if (!node) return false;
  startGroupState(node);
  GroupPanel* panel = container->createPanel(node, &style, this);
  // An index out of range, such as -1, means the end. With three groups it becomes 3, the new
  // panel's place counted from 0, which layout then receives.
  if (index < 0 || index > container->count()) {
    index = container->count();
    container->appendPanel(panel);
  } else {
    container->insertPanel(index, panel);
  }
  // The count is raised before saveOrder, which walks the panels up to that count and would
  // otherwise miss the last one.
  container->adjustCount(1);
  container->layout(index);
  saveOrder();
  return true;
}

void GroupContainer::moveGroup(int32_t nodeId, int index) {
  GroupPanel* panel = findPanel(nodeId);
  if (!panel) return;
  int from = indexOf(panel);
  // The index names the gap to drop into, counted before the move. The gaps before and after the
  // panel itself, from and from + 1, would leave it in place.
  if (index == from || index == from + 1) return;
  container->detachPanel(panel);
  if (index < 0 || index > container->count() - 1) {
    container->appendPanel(panel);
    index = container->count() - 1;
  } else {
    // Taking the panel out shifts those behind it by one. Moving A in A B C D to gap 3 therefore
    // inserts at 2 and gives B C A D.
    if (from < index) --index;
    container->insertPanel(index, panel);
  }
  container->layout(index);
  saveOrder();
}

void GroupContainer::removeGroup(GroupPanel* panel) {
  // A null panel or one not in this bar is ignored.
  if (!panel || indexOf(panel) < 0) return;
  if (panel == selected) {
    // The root group takes over; without one, the first group left, else none.
    GroupPanel* next = findPanel(1);
    if (!next || next == panel)
      for (GroupPanel* other : panels())
        if (other != panel) {
          next = other;
          break;
        }
    // The mark is moved by hand rather than through selectPanel, which would first store the
    // tree's state in the panel about to go.
    panel->setSelected(false);
    selected = next;
    TreePanel* tree = getPanel ? getPanel->treePanel() : nullptr;
    if (next) {
      next->setSelected(true);
      if (tree) {
        tree->loadTree(next->node);
        tree->selectNode(nullptr, true);
      }
    } else if (tree) {
      tree->clear();
    }
  }
  // The node is read from the panel here, so this must come before Destroy. Detaching also comes
  // first, so that the container never holds a destroyed panel.
  dropGroupState(panel->node);
  container->detachPanel(panel);
  panel->Destroy();
  container->adjustCount(-1);
  container->layout(-1);
  saveOrder();
}

// Must run while the node objects of the deleted ids still exist, because every panel's node is
// read here.
void GroupContainer::removeDeletedGroups(const std::vector<int32_t>& deletedIds) {
  if (!container) return;
  auto deleted = [&](int32_t id) {
    return std::find(deletedIds.begin(), deletedIds.end(), id) != deletedIds.end();
  };
  bool removed = false;
  // The loop runs over a copy, so detaching panels from the container doesn't disturb it.
  std::vector<GroupPanel*> all = panels();
  for (auto at = all.rbegin(); at != all.rend(); ++at) {
    GroupPanel* panel = *at;
    Node* node = panel->node;
    // The selected panel stays even if its own node is listed; it is cleaned below like the
    // remaining ones.
    if (deleted(node->id) && panel != selected) {
      container->detachPanel(panel);
      panel->Destroy();
      container->adjustCount(-1);
      removed = true;
      continue;
    }
    forgetDeletedInGroup(node, deletedIds);
    // A remembered selection that is gone falls back to the group's own node.
    if (deleted(panel->selectedNodeId)) panel->selectedNodeId = node->id;
    // Expanded ids 5, 8 and 9 with 8 deleted become 5 and 9, in the same order.
    panel->expandedIds.erase(std::remove_if(panel->expandedIds.begin(), panel->expandedIds.end(), deleted),
                             panel->expandedIds.end());
  }
  // Layout and storing happen once for all removed panels, and not at all if none went.
  if (removed) {
    container->layout(-1);
    saveOrder();
  }
}

// ---------------------------------------------------------------- saving

void GroupContainer::save() {
  // Without the setting, nothing is stored and the panels' remembered states are not refreshed
  // either.
  if (!keepsGroupState()) return;
  for (GroupPanel* panel : panels()) {
    // The selected group's current state lives in the tree, so it is fetched first; the other
    // panels got theirs when they were left.
    if (panel == selected) panel->storeTreeState(getPanel ? getPanel->treePanel() : nullptr);
    storeGroupState(panel->node, {panel->selectedNodeId, panel->expandedIds});
  }
}

// Stores the node ids in bar order, whatever the setting that save checks.
bool GroupContainer::saveOrder() {
  std::vector<int32_t> order;
  for (GroupPanel* panel : panels()) order.push_back(panel->node->id);
  return storeGroupOrder(db, order);
}
