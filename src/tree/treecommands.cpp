// The outline tree's node commands: creating, deleting, renaming, moving and
// sorting nodes. Each keeps the document's "ch" lists and "p" values in step
// with the tree items; every change of the document is made holding
// documentStoreLock, never across a message box.
#include <algorithm>
#include <mutex>

#include "tree/igetpanel.h"
#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treehost.h"
#include "tree/treepanel.h"
#include "ui/controls/clipboardreader.h"
#include "ui/controls/treeiconlist.h"

namespace {}  // namespace

void TreeItemState::capture(TreePanel& tree, const wxTreeItemId& from) {
  item = from;
  node = tree.nodeOf(from);
  text = tree.GetItemText(from);
  image = tree.GetItemImage(from, wxTreeItemIcon_Normal);
  selectedImage = tree.GetItemImage(from, wxTreeItemIcon_Selected);
  hasChildren = tree.ItemHasChildren(from);
  expanded = tree.IsExpanded(from);
  parent = tree.GetItemParent(from);
  parentNode = tree.nodeOf(parent);
}

// ---------------------------------------------------------------- helpers

wxTreeItemId TreePanel::takeTarget(bool contextOnly) {
  wxTreeItemId item = contextItem;
  contextItem.Unset();
  if (item.IsOk() || contextOnly) return item;
  return GetSelection();
}

// A deleted item can no longer be a pending target (the context item, the
// colour popup's item, a drop's target): its id would name freed memory.
void TreePanel::onDeleteItem(wxTreeEvent& event) {
  event.Skip();
  if (contextItem.IsOk() && event.GetItem() == contextItem) contextItem.Unset();
  if (colourItem.IsOk() && event.GetItem() == colourItem) colourItem.Unset();
  if (pendingTarget.IsOk() && event.GetItem() == pendingTarget) pendingTarget.Unset();
}

bool TreePanel::isSelfOrBelow(const wxTreeItemId& item, const wxTreeItemId& ancestor) const {
  for (wxTreeItemId up = item; up.IsOk(); up = GetItemParent(up))
    if (up == ancestor) return true;
  return false;
}

wxTreeItemId TreePanel::insertNewItem(const wxTreeItemId& parent, const wxTreeItemId& previous, Node* node) {
  const OutlineEntry entry = outlineEntryOf(node);
  const int image = treeIcons ? treeIcons->indexOf(entry.iconName) : 0;
  wxTreeItemId item = previous.IsOk()
                          ? InsertItem(parent, previous, entry.caption, image, -1, new TreeItem(node))
                          : InsertItem(parent, 0, entry.caption, image, -1, new TreeItem(node));
  showLook(item, entry.look);
  return item;
}

wxTreeItemId TreePanel::placeItem(const TreeItemState& state, const wxTreeItemId& parent,
                                  const wxTreeItemId& previous, bool append) {
  auto* data = new TreeItem(state.node);
  if (append) return AppendItem(parent, state.text, state.image, state.selectedImage, data);
  if (previous.IsOk())
    return InsertItem(parent, previous, state.text, state.image, state.selectedImage, data);
  return InsertItem(parent, 0, state.text, state.image, state.selectedImage, data);
}

void TreePanel::finishMove(const TreeItemState& state, const wxTreeItemId& moved) {
  SelectItem(moved);
  Delete(state.item);
  SetItemHasChildren(moved, state.hasChildren);
  applyNodeLook(moved, state.node);
}

wxTreeItemId TreePanel::replaceMovedItem(const TreeItemState& state, const wxTreeItemId& parent,
                                         const wxTreeItemId& previous, bool append) {
  wxTreeItemId moved = placeItem(state, parent, previous, append);
  SelectItem(moved);
  Delete(state.item);
  applyNodeLook(moved, state.node);
  if (state.hasChildren) {
    SetItemHasChildren(moved, true);
    if (state.expanded) Expand(moved);
  }
  return moved;
}

Node* TreePanel::outdentTarget(TreeItemState& state, wxTreeItemId& grand) {
  wxTreeItemId item = GetSelection();
  if (!item.IsOk()) return nullptr;
  state.capture(*this, item);
  grand = state.parent.IsOk() ? GetItemParent(state.parent) : wxTreeItemId();
  if (!state.node || !state.parentNode) return nullptr;
  return nodeOf(grand);
}

void TreePanel::attachAfterParent(const TreeItemState& state, Node* grandNode) {
  grandNode->editChildren(state.node->id, ChildEdit::insertAfter, state.parentNode->id);
  state.node->setParent(grandNode->id);
}

void TreePanel::removeChildId(const wxTreeItemId& parentItem, Node* parent, int32_t id) {
  if (parent->editChildren(id, ChildEdit::remove, 0) == 0) SetItemHasChildren(parentItem, false);
}

// ---------------------------------------------------------------- creating

std::pair<wxTreeItemId, Node*> TreePanel::newChildAtTop(const wxTreeItemId& parent) {
  Node* parentNode = nodeOf(parent);
  if (!parentNode || !database) return {wxTreeItemId(), nullptr};
  Node* node;
  {
    DocumentStoreGuard guard;
    node = database->newNode(parentNode->id);
    parentNode->editChildren(node->id, ChildEdit::insertFirst, 0);
  }
  if (IsExpanded(parent)) {
    insertNewItem(parent, wxTreeItemId(), node);
  } else {
    // Items a collapsed parent still holds were loaded before the new node:
    // the expansion below loads them afresh from "ch".
    if (GetChildrenCount(parent, false) > 0) DeleteChildren(parent);
    SetItemHasChildren(parent, true);
    Expand(parent);
  }
  wxTreeItemIdValue cookie;
  return {GetFirstChild(parent, cookie), node};
}

std::pair<wxTreeItemId, Node*> TreePanel::newSiblingBelow(const wxTreeItemId& item) {
  wxTreeItemId parent = GetItemParent(item);
  Node* parentNode = nodeOf(parent);
  Node* itemNode = nodeOf(item);
  if (!parentNode || !itemNode || !database) return {wxTreeItemId(), nullptr};
  Node* node;
  {
    DocumentStoreGuard guard;
    node = database->newNode(parentNode->id);
    parentNode->editChildren(node->id, ChildEdit::insertAfter, itemNode->id);
  }
  return {insertNewItem(parent, item, node), node};
}

std::pair<wxTreeItemId, Node*> TreePanel::newNodeAtSelection() {
  if (!database || !database->isOpen()) return {wxTreeItemId(), nullptr};
  wxTreeItemId selected = GetSelection();
  if (!selected.IsOk()) {
    message(constantText("bm.SelectItem"), wxOK | wxICON_EXCLAMATION);
    return {wxTreeItemId(), nullptr};
  }
  auto made = newSiblingBelow(selected);
  if (!made.second) made = newChildAtTop(selected);
  return made;
}

// The user goes on in the tree after making a node, from whichever control
// the command came (a key, the context menu, the navigator's tool). Asked
// only when the focus is elsewhere: giving it again costs a focus change of
// the toolkit for every node of a long run of new nodes.
void TreePanel::keepFocusHere() {
  if (wxWindow::FindFocus() != this) SetFocus();
}

void TreePanel::onNewChild(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(false);
  if (!target.IsOk()) return;
  newChildAtTop(target);
  keepFocusHere();
}

void TreePanel::onNewSiblingBelow(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(false);
  if (!target.IsOk()) return;
  if (target == GetRootItem()) {
    message(constantText("s.RootNode"), wxOK | wxICON_EXCLAMATION);
    return;
  }
  auto [item, node] = newSiblingBelow(target);
  if (node) SelectItem(item);
  keepFocusHere();
}

void TreePanel::onNewSiblingAbove(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(false);
  if (!target.IsOk()) return;
  if (target == GetRootItem()) {
    message(constantText("s.RootNode"), wxOK | wxICON_EXCLAMATION);
    return;
  }
  wxTreeItemId parent = GetItemParent(target);
  Node* parentNode = nodeOf(parent);
  Node* targetNode = nodeOf(target);
  if (!parentNode || !targetNode || !database) return;
  Node* node;
  {
    DocumentStoreGuard guard;
    node = database->newNode(parentNode->id);
    parentNode->editChildren(node->id, ChildEdit::insertBefore, targetNode->id);
  }
  SelectItem(insertNewItem(parent, GetPrevSibling(target), node));
  keepFocusHere();
}

// ---------------------------------------------------------------- deleting

void TreePanel::onDeleteNode(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(false);
  Node* node = nodeOf(item);
  if (!node || item == GetRootItem() || !database) return;
  const int32_t id = node->id;
  wxString question;
  {
    DocumentStoreGuard guard;
    question = node->getAttr(Key::cap) + "\n\n" + constantText("s.DeleteNode?");
    if (!node->getIntList(Key::ch).empty()) question += constantText("s.DeleteNodeNB");
  }
  if (message(question, wxYES_NO | wxICON_QUESTION) != wxYES) return;
  // The question's loop may have freed the item (a queued reload, a
  // collapse, another group): only the node's id is kept across it.
  item = itemOfNodeId(id);
  node = nodeOf(item);
  if (!node || item == GetRootItem()) return;
  if (navigationMode) {
    navigationMode = false;
    setNavigatorMode(false);
    if (TreeHost* h = host) h->focusCurrentPage();
  }
  wxTreeItemId parent = GetItemParent(item);
  Node* parentNode = nodeOf(parent);
  // The neighbour is selected before the item goes, so that its page shows at
  // once and no page is left holding a node about to be freed.
  if (isSelfOrBelow(GetSelection(), item)) {
    wxTreeItemId neighbour = GetNextSibling(item);
    if (!neighbour.IsOk()) neighbour = GetPrevSibling(item);
    if (!neighbour.IsOk()) neighbour = parent;
    SelectItem(neighbour);
  }
  Delete(item);
  DocumentStoreGuard guard;
  if (parentNode) removeChildId(parent, parentNode, node->id);
  std::vector<int32_t> ids;
  database->collectSubtree(node->id, ids);
  if (TreeHost* h = host) h->forEachPage(ids);
  if (getPanel && getPanel->groupContainer()) getPanel->groupContainer()->removeDeletedGroups(ids);
  database->deleteNodes(ids);
}

// ---------------------------------------------------------------- renaming

void TreePanel::onRenameNode(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(false);
  if (target.IsOk()) EditLabel(target);
}

void TreePanel::onEndLabelEdit(wxTreeEvent& event) {
  if (event.IsEditCancelled()) return;
  renameNode(event.GetItem(), event.GetLabel());
}

void TreePanel::renameNode(const wxTreeItemId& item, wxString text) {
  Node* node = nodeOf(item);
  if (!node) return;
  text.Replace("\n", " ");
  {
    DocumentStoreGuard guard;
    node->setAttr(Key::cap, text);
  }
  if (getPanel) getPanel->refreshTabsOfNode(node);
  if (getPanel && getPanel->groupContainer()) getPanel->groupContainer()->refreshGroup(node);
}

void TreePanel::onPasteLabel(wxCommandEvent&) {
  wxTreeItemId target = takeTarget(true);
  if (!nodeOf(target)) return;
  wxString text = getClipboardText();
  size_t start = 0;
  while (start < text.length() && wxIsspace(text[start])) ++start;
  text = text.Mid(start, maxPastedTitle);
  // The label shows what the caption stores.
  text.Replace("\n", " ");
  SetItemText(target, text);
  renameNode(target, text);
}

// ---------------------------------------------------------------- moving

void TreePanel::onMoveUp(wxCommandEvent&) {
  wxTreeItemId item = GetSelection();
  if (!item.IsOk() || item == GetRootItem()) return;
  TreeItemState state;
  state.capture(*this, item);
  if (!state.node || !state.parentNode) return;
  int32_t id = state.node->id;
  wxTreeItemId previous = GetPrevSibling(item);
  Node* previousNode = nodeOf(previous);
  wxTreeItemId moved;
  if (previousNode && ItemHasChildren(previous) && IsExpanded(previous)) {
    moved = placeItem(state, previous, wxTreeItemId(), true);
    DocumentStoreGuard guard;
    state.parentNode->editChildren(id, ChildEdit::remove, 0);
    previousNode->editChildren(id, ChildEdit::append, 0);
    state.node->setParent(previousNode->id);
  } else if (previousNode) {
    moved = placeItem(state, state.parent, GetPrevSibling(previous), false);
    DocumentStoreGuard guard;
    state.parentNode->editChildren(id, ChildEdit::moveUp, 0);
  } else {
    wxTreeItemId grand = GetItemParent(state.parent);
    Node* grandNode = nodeOf(grand);
    if (!grandNode) return;  // the first child of the root stays
    wxTreeItemId parentPrevious = GetPrevSibling(state.parent);
    DocumentStoreGuard guard;
    removeChildId(state.parent, state.parentNode, id);
    state.node->setParent(grandNode->id);
    moved = placeItem(state, grand, parentPrevious, false);
    if (parentPrevious.IsOk())
      grandNode->editChildren(id, ChildEdit::insertBefore, state.parentNode->id);
    else
      grandNode->editChildren(id, ChildEdit::insertFirst, 0);
  }
  finishMove(state, moved);
}

void TreePanel::onMoveDown(wxCommandEvent&) {
  wxTreeItemId item = GetSelection();
  if (!item.IsOk() || item == GetRootItem()) return;
  TreeItemState state;
  state.capture(*this, item);
  if (!state.node || !state.parentNode) return;
  int32_t id = state.node->id;
  wxTreeItemId next = GetNextSibling(item);
  Node* nextNode = nodeOf(next);
  wxTreeItemId moved;
  if (nextNode && ItemHasChildren(next) && IsExpanded(next)) {
    moved = placeItem(state, next, wxTreeItemId(), false);
    DocumentStoreGuard guard;
    state.parentNode->editChildren(id, ChildEdit::remove, 0);
    nextNode->editChildren(id, ChildEdit::insertFirst, 0);
    state.node->setParent(nextNode->id);
  } else if (nextNode) {
    moved = placeItem(state, state.parent, next, false);
    DocumentStoreGuard guard;
    state.parentNode->editChildren(id, ChildEdit::moveDown, 0);
  } else {
    wxTreeItemId grand = GetItemParent(state.parent);
    Node* grandNode = nodeOf(grand);
    if (!grandNode) return;  // the last child of the root stays
    DocumentStoreGuard guard;
    removeChildId(state.parent, state.parentNode, id);
    attachAfterParent(state, grandNode);
    moved = placeItem(state, grand, state.parent, false);
  }
  finishMove(state, moved);
}

void TreePanel::onMoveRight(wxCommandEvent&) {
  wxTreeItemId item = GetSelection();
  if (!item.IsOk()) return;
  wxTreeItemId sibling = GetPrevSibling(item);
  Node* siblingNode = nodeOf(sibling);
  if (!siblingNode) return;
  TreeItemState state;
  state.capture(*this, item);
  if (!state.node || !state.parentNode) return;
  int32_t id = state.node->id;
  {
    DocumentStoreGuard guard;
    state.parentNode->editChildren(id, ChildEdit::remove, 0);
    siblingNode->editChildren(id, ChildEdit::append, 0);
    state.node->setParent(siblingNode->id);
  }
  if (IsExpanded(sibling)) {
    replaceMovedItem(state, sibling, wxTreeItemId(), true);
    SetItemHasChildren(sibling, true);
  } else {
    // A collapsed sibling may still hold the children an outdent loaded with
    // it: they were loaded before the node joined its list, so they go, and
    // the expansion loads them afresh from "ch" with the node among them.
    if (GetChildrenCount(sibling, false) > 0) DeleteChildren(sibling);
    SetItemHasChildren(sibling, true);
    // Loads the sibling's children (the node now among them) and opens the node.
    wxTreeItemId moved = findItem(id, true);
    if (moved.IsOk()) SelectItem(moved);
    Delete(state.item);
  }
}

void TreePanel::onMoveLeft(wxCommandEvent&) {
  TreeItemState state;
  wxTreeItemId grand;
  Node* grandNode = outdentTarget(state, grand);
  if (!grandNode) return;
  {
    DocumentStoreGuard guard;
    attachAfterParent(state, grandNode);
    removeChildId(state.parent, state.parentNode, state.node->id);
  }
  replaceMovedItem(state, grand, state.parent, false);
}

void TreePanel::onOutdentWithFollowing() {
  TreeItemState state;
  wxTreeItemId grand;
  Node* grandNode = outdentTarget(state, grand);
  if (!grandNode) return;
  wxTreeItemId item = state.item;
  int32_t id = state.node->id;
  bool adopted = false;
  {
    DocumentStoreGuard guard;
    std::vector<int32_t> parentList = state.parentNode->getIntList(Key::ch);
    auto at = std::find(parentList.begin(), parentList.end(), id);
    // A node missing from its parent's list is left where it is: adding it to
    // the grandparent's list would let it stand in two lists.
    if (at == parentList.end()) return;
    Freeze();
    attachAfterParent(state, grandNode);
    std::vector<int32_t> ownList = state.node->getIntList(Key::ch);
    for (auto follower = at + 1; follower != parentList.end(); ++follower) {
      // An id that names no node has nothing to adopt.
      Node* child = database->getNode(*follower);
      if (!child) continue;
      ownList.push_back(*follower);
      child->setParent(id);
      adopted = true;
    }
    parentList.erase(at, parentList.end());
    if (parentList.empty()) {
      state.parentNode->removeAttr(Key::ch);
      SetItemHasChildren(state.parent, false);
    } else {
      state.parentNode->setIntList(Key::ch, parentList);
    }
    state.node->setIntList(Key::ch, ownList);
  }
  // The old item and its following siblings go first: their nodes show under the new item.
  std::vector<wxTreeItemId> gone;
  for (wxTreeItemId sibling = item; sibling.IsOk(); sibling = GetNextSibling(sibling))
    gone.push_back(sibling);
  wxTreeItemId moved = placeItem(state, grand, state.parent, false);
  SelectItem(moved);
  applyNodeLook(moved, state.node);
  for (const wxTreeItemId& old : gone) Delete(old);
  if (loadChildren(moved) > 0) {
    SetItemHasChildren(moved, true);
    if (state.expanded || adopted) Expand(moved);
  }
  Thaw();
}

// ---------------------------------------------------------------- sorting

void TreePanel::onSortChildren(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(true);
  Node* node = nodeOf(item);
  if (!node || !ItemHasChildren(item)) return;
  if (!IsExpanded(item)) {
    message(constantText("s.ExpandChildren"), wxOK | wxICON_INFORMATION);
    return;
  }
  SortChildren(item);
  std::vector<int32_t> ids;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
    if (Node* n = nodeOf(child)) ids.push_back(n->id);
  DocumentStoreGuard guard;
  node->setIntList(Key::ch, ids);
}
