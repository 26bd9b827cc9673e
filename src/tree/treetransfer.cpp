// The tree's node transfer: a node cut to the clipboard or dropped on an
// item is pasted below, above or under it. A node of this tree's own
// document moves (its subtree goes with it); a node of another open document
// is copied with its subtree and new ids, and the links of the copied pages
// are rewritten to the copies. The record names its node by document serial
// and id, so the node's item here is always found afresh by node.
#include <mutex>
#include <unordered_set>

#include <wx/clipbrd.h>

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlinks.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/nodedataobject.h"
#include "tree/treedrag.h"
#include "tree/treepanel.h"

namespace {

constexpr int32_t documentRootId = 1;

}  // namespace

NodeTransfer TreePanel::transferOf(const wxTreeItemId& item) const {
  Node* node = nodeOf(item);
  if (!node || !database) return {};
  return NodeTransfer::node(database->serial, node->id);
}

void TreePanel::setPendingPaste(const NodeTransfer& record, const wxTreeItemId& target) {
  pendingTransfer = record;
  pendingTarget = target;
}

// ---------------------------------------------------------------- clipboard

void TreePanel::onCutNode(wxCommandEvent&) {
  wxTreeItemId item = takeTarget(false);
  NodeTransfer record = transferOf(item);
  if (record.isEmpty()) return;
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new NodeDataObject(record));
  wxTheClipboard->Close();
}

void TreePanel::onPaste(wxCommandEvent& event) {
  wxTreeItemId item = takeTarget(false);
  NodeTransfer record;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(nodeTransferFormat())) {
      NodeDataObject data;
      if (wxTheClipboard->GetData(data)) record = data.record();
      // A cut node is pasted at most once.
      wxTheClipboard->Clear();
    }
    wxTheClipboard->Close();
  }
  paste(record, item, event.GetId());
}

void TreePanel::onPasteMenu(wxCommandEvent& event) {
  const int id = event.GetId();
  if (id != treecmd::dropMenu) {
    static const int positions[] = {treecmd::pasteBelow, treecmd::pasteAbove, treecmd::pasteChild,
                                    treecmd::pasteCancel};
    if (id < treecmd::dropBelow || id > treecmd::dropCancel) return;
    // The target may have gone while the menu was up (a collapse, another group).
    if (!pendingTarget.IsOk()) return;
    paste(pendingTransfer, pendingTarget, positions[id - treecmd::dropBelow]);
    return;
  }
  if (!pendingTarget.IsOk()) return;
  wxMenu menu;
  if (pendingTarget != GetRootItem()) {
    menu.Append(treecmd::dropBelow, constantText("m.PasteBelow"));
    menu.Append(treecmd::dropAbove, constantText("m.PasteAbove"));
  }
  menu.Append(treecmd::dropChild, constantText("m.PasteChild"));
  menu.Append(treecmd::dropCancel, constantText("m.PasteCancel"));
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  if (popupDropMenu)
    popupDropMenu(menu, at);
  else
    PopupMenu(&menu, at);
}

// ---------------------------------------------------------------- pasting

void TreePanel::paste(const NodeTransfer& record, const wxTreeItemId& target, int position) {
  if (record.kind != NodeTransfer::kindNode || !nodeOf(target) || !database) return;
  if (position != treecmd::pasteBelow && position != treecmd::pasteAbove && position != treecmd::pasteChild)
    return;
  TransferSource source;
  {
    DocumentStoreGuard guard;
    source = resolveTransfer(record, database, docManager);
  }
  if (!source.node) return;
  if (source.sameDocument) {
    if (position == treecmd::pasteBelow) pasteMoveBelow(record, target);
    if (position == treecmd::pasteAbove) pasteMoveAbove(record, target);
    if (position == treecmd::pasteChild) pasteMoveAsChild(record, target);
    return;
  }
  {
    DocumentStoreGuard guard;
    idMap = IdMap();
    pasteUnreadable = false;
    if (position == treecmd::pasteBelow) pasteCopyBelow(record, target);
    if (position == treecmd::pasteAbove) pasteCopyAbove(record, target);
    if (position == treecmd::pasteChild) pasteCopyAsChild(record, target);
    idMap = IdMap();
  }
  // Told with the documents free again: the box waits for the user.
  if (pasteUnreadable) message(constantText("s.PasteUnreadable"), wxOK | wxICON_EXCLAMATION);
  pasteUnreadable = false;
}

bool TreePanel::isMoveToDescendant(int32_t movedId, const wxTreeItemId& target) {
  Node* node = nodeOf(target);
  if (!node || !database) return false;
  std::unordered_set<int32_t> visited;
  {
    DocumentStoreGuard guard;
    while (node->id != documentRootId) {
      if (!visited.insert(node->id).second) return false;  // a "p" cycle
      Node* parent = database->getNode(node->getParent());
      if (!parent) return false;  // a broken chain ends the walk
      if (parent->id == movedId) break;
      node = parent;
    }
    if (node->id == documentRootId) return false;
  }
  message(constantText("s.MoveToDescendant"), wxOK | wxICON_EXCLAMATION);
  return true;
}

namespace {

// The parts of a move that every position shares: the moved node, its item
// (found by node; invalid when not loaded), and its old parent.
struct MovedNode {
  Node* node = nullptr;
  wxTreeItemId item;
  wxTreeItemId parentItem;
  Node* oldParent = nullptr;
  bool wasSelected = false;
};

}  // namespace

// Clears the expand button of the old parent's item when its list is empty
// now: the item noted before the move, else the one the loaded items hold.
static void clearEmptiedParent(TreePanel& tree, Node* oldParent, const wxTreeItemId& noted) {
  DocumentStoreGuard guard;
  if (!oldParent || !oldParent->getIntList(Key::ch).empty()) return;
  wxTreeItemId item = noted.IsOk() ? noted : tree.findItemOfNode(tree.GetRootItem(), oldParent);
  if (item.IsOk()) tree.SetItemHasChildren(item, false);
}

static MovedNode movedNodeOf(TreePanel& tree, Database* db, const NodeTransfer& record) {
  DocumentStoreGuard guard;
  MovedNode m;
  m.node = db->getNode(static_cast<int32_t>(record.nodeId));
  if (!m.node) return m;
  m.item = tree.findItemOfNode(tree.GetRootItem(), m.node);
  if (m.item.IsOk()) {
    m.parentItem = tree.GetItemParent(m.item);
    m.wasSelected = tree.GetSelection() == m.item;
  }
  m.oldParent = db->getNode(m.node->getParent());
  return m;
}

// The new item of a moved node: its look, its button, the selection carried
// over and the old item removed.
static void finishMovedItem(TreePanel& tree, const MovedNode& m, const wxTreeItemId& moved) {
  if (!moved.IsOk()) return;
  bool hasChildren;
  {
    DocumentStoreGuard guard;
    hasChildren = !m.node->getIntList(Key::ch).empty();
  }
  if (hasChildren) tree.SetItemHasChildren(moved, true);
  if (m.wasSelected) tree.SelectItem(moved);
}

void TreePanel::pasteMoveBelow(const NodeTransfer& record, const wxTreeItemId& target) {
  MovedNode m = movedNodeOf(*this, database, record);
  Node* targetNode = nodeOf(target);
  if (!m.node || !targetNode || targetNode == m.node || target == GetRootItem()) return;
  if (nodeOf(GetNextSibling(target)) == m.node) return;
  if (isMoveToDescendant(m.node->id, target)) return;
  wxTreeItemId parentItem = GetItemParent(target);
  Node* parentNode = nodeOf(parentItem);
  if (!parentNode) return;
  wxTreeItemId moved = insertNewItem(parentItem, target, m.node);
  finishMovedItem(*this, m, moved);
  SetItemHasChildren(parentItem, true);
  DocumentStoreGuard guard;
  if (m.oldParent) m.oldParent->editChildren(m.node->id, ChildEdit::remove, 0);
  parentNode->editChildren(m.node->id, ChildEdit::insertAfter, targetNode->id);
  if (m.item.IsOk()) Delete(m.item);
  if (m.oldParent != parentNode) {
    m.node->setParent(parentNode->id);
    clearEmptiedParent(*this, m.oldParent, m.parentItem);
  }
}

void TreePanel::pasteMoveAbove(const NodeTransfer& record, const wxTreeItemId& target) {
  MovedNode m = movedNodeOf(*this, database, record);
  Node* targetNode = nodeOf(target);
  if (!m.node || !targetNode || targetNode == m.node || target == GetRootItem()) return;
  wxTreeItemId previous = GetPrevSibling(target);
  if (previous.IsOk() && nodeOf(previous) == m.node) return;
  if (isMoveToDescendant(m.node->id, target)) return;
  wxTreeItemId parentItem = GetItemParent(target);
  Node* parentNode = nodeOf(parentItem);
  Node* previousNode = nodeOf(previous);
  if (!parentNode) return;
  DocumentStoreGuard guard;
  if (m.oldParent) m.oldParent->editChildren(m.node->id, ChildEdit::remove, 0);
  wxTreeItemId moved;
  if (previousNode) {
    moved = insertNewItem(parentItem, previous, m.node);
    parentNode->editChildren(m.node->id, ChildEdit::insertAfter, previousNode->id);
  } else {
    moved = insertNewItem(parentItem, wxTreeItemId(), m.node);
    parentNode->editChildren(m.node->id, ChildEdit::insertFirst, 0);
  }
  finishMovedItem(*this, m, moved);
  SetItemHasChildren(parentItem, true);
  if (m.item.IsOk()) Delete(m.item);
  if (m.oldParent != parentNode) {
    m.node->setParent(parentNode->id);
    clearEmptiedParent(*this, m.oldParent, m.parentItem);
  }
}

void TreePanel::pasteMoveAsChild(const NodeTransfer& record, const wxTreeItemId& target) {
  MovedNode m = movedNodeOf(*this, database, record);
  Node* targetNode = nodeOf(target);
  if (!m.node || !targetNode || targetNode == m.node) return;
  if (isMoveToDescendant(m.node->id, target)) return;
  {
    DocumentStoreGuard guard;
    if (m.node->getParent() == targetNode->id) return;
  }
  {
    DocumentStoreGuard guard;
    if (m.oldParent) m.oldParent->editChildren(m.node->id, ChildEdit::remove, 0);
    targetNode->editChildren(m.node->id, ChildEdit::insertFirst, 0);
    m.node->setParent(targetNode->id);
  }
  clearEmptiedParent(*this, m.oldParent, m.parentItem);
  wxTreeItemId moved;
  if (IsExpanded(target)) {
    moved = insertNewItem(target, wxTreeItemId(), m.node);
    SetItemHasChildren(target, true);
  } else {
    // Items a collapsed item still holds were loaded before the move: the
    // expansion loads them afresh from "ch", the moved node among them.
    if (GetChildrenCount(target, false) > 0) DeleteChildren(target);
    SetItemHasChildren(target, true);
    Expand(target);
    if (GetChildrenCount(target, false) == 0) loadChildren(target);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(target, cookie); child.IsOk();
         child = GetNextChild(target, cookie))
      if (nodeOf(child) == m.node) moved = child;
  }
  finishMovedItem(*this, m, moved);
  if (m.item.IsOk()) Delete(m.item);
}

// ---------------------------------------------------------------- copying

namespace {

// A new node of `target` under `parentId`, a copy of `source` of `sourceDb`;
// null, with no node made, when the source's body cannot be read.
Node* copyNodeInto(Database* sourceDb, Node* source, Database* target, int32_t parentId, IdMap& idMap) {
  Node* copy = target->newNode(parentId);
  if (!sourceDb->copyNodeData(source, copy, target)) {
    target->deleteNode(copy->id);
    return nullptr;
  }
  idMap.add(source->id, copy->id);
  return copy;
}

}  // namespace

bool TreePanel::copySubtreeFrom(Database* sourceDb, Node* source, Database* targetDb, Node* copy,
                                bool& unreadable) {
  DocumentStoreGuard guard;
  // Depth first without recursion, so that a deep outline cannot exhaust the
  // stack; a node met again (a "ch" cycle) is not copied twice.
  struct Level {
    std::vector<int32_t> children;
    size_t next = 0;
    Node* copy;
  };
  std::unordered_set<int32_t> visited{source->id};
  std::vector<Level> stack;
  stack.push_back({source->getIntList(Key::ch), 0, copy});
  bool any = false;
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.children.size()) {
      stack.pop_back();
      continue;
    }
    const int32_t id = level.children[level.next++];
    Node* child = sourceDb->getNode(id);
    if (!child || !visited.insert(id).second) continue;
    Node* parentCopy = level.copy;
    Node* childCopy = copyNodeInto(sourceDb, child, targetDb, parentCopy->id, idMap);
    if (!childCopy) {
      unreadable = true;
      return any;
    }
    parentCopy->editChildren(childCopy->id, ChildEdit::append, 0);
    any = true;
    stack.push_back({child->getIntList(Key::ch), 0, childCopy});  // `level` is not used past here
  }
  return any;
}

Node* TreePanel::copyTransferred(const TransferSource& source, int32_t parentId, bool& copiedChildren) {
  DocumentStoreGuard guard;
  bool unreadable = false;
  Node* copy = copyNodeInto(source.document, source.node, database, parentId, idMap);
  if (copy) copiedChildren = copySubtreeFrom(source.document, source.node, database, copy, unreadable);
  // One object map for the whole paste: an image shown by several copied
  // pages is copied once.
  IdMap objects;
  DatabaseLinkCopy links(source.document, database);
  std::string out;
  for (const auto& [oldId, newId] : idMap.pairs()) {
    if (!copy || unreadable || links.unreadableObject()) break;
    Node* page = database->getNode(newId);
    if (!page || page->getAttr(Key::m) != "text/html") continue;
    const std::string& body = page->body();
    out.clear();
    if (rewriteLinksBetweenDocuments(body.data(), body.data() + body.size(), idMap, objects, links, out))
      page->setBodyBytes(out);
  }
  if (copy && !unreadable && !links.unreadableObject()) return copy;
  // Part of a copy would pass for the whole: none of it stays.
  for (const auto& [oldId, newId] : idMap.pairs()) database->deleteNode(newId);
  for (const auto& [oldId, newId] : objects.pairs()) database->deleteNode(newId);
  idMap = IdMap();
  pasteUnreadable = true;
  return nullptr;
}

void TreePanel::pasteCopyBelow(const NodeTransfer& record, const wxTreeItemId& target) {
  DocumentStoreGuard guard;
  TransferSource source = resolveTransfer(record, database, docManager);
  Node* targetNode = nodeOf(target);
  if (!source.node || !targetNode || target == GetRootItem()) return;
  wxTreeItemId parentItem = GetItemParent(target);
  Node* parentNode = nodeOf(parentItem);
  if (!parentNode) return;
  bool copiedChildren = false;
  Node* copy = copyTransferred(source, parentNode->id, copiedChildren);
  if (!copy) return;
  wxTreeItemId item = insertNewItem(parentItem, target, copy);
  if (copiedChildren) SetItemHasChildren(item, true);
  SetItemHasChildren(parentItem, true);
  parentNode->editChildren(copy->id, ChildEdit::insertAfter, targetNode->id);
}

void TreePanel::pasteCopyAbove(const NodeTransfer& record, const wxTreeItemId& target) {
  DocumentStoreGuard guard;
  TransferSource source = resolveTransfer(record, database, docManager);
  if (!source.node || !nodeOf(target) || target == GetRootItem()) return;
  wxTreeItemId parentItem = GetItemParent(target);
  Node* parentNode = nodeOf(parentItem);
  if (!parentNode) return;
  bool copiedChildren = false;
  Node* copy = copyTransferred(source, parentNode->id, copiedChildren);
  if (!copy) return;
  wxTreeItemId previous = GetPrevSibling(target);
  Node* previousNode = nodeOf(previous);
  wxTreeItemId item;
  if (previousNode) {
    item = insertNewItem(parentItem, previous, copy);
    parentNode->editChildren(copy->id, ChildEdit::insertAfter, previousNode->id);
  } else {
    item = insertNewItem(parentItem, wxTreeItemId(), copy);
    parentNode->editChildren(copy->id, ChildEdit::insertFirst, 0);
  }
  if (copiedChildren) SetItemHasChildren(item, true);
  SetItemHasChildren(parentItem, true);
}

void TreePanel::pasteCopyAsChild(const NodeTransfer& record, const wxTreeItemId& target) {
  DocumentStoreGuard guard;
  TransferSource source = resolveTransfer(record, database, docManager);
  Node* targetNode = nodeOf(target);
  if (!source.node || !targetNode) return;
  bool copiedChildren = false;
  Node* copy = copyTransferred(source, targetNode->id, copiedChildren);
  if (!copy) return;
  targetNode->editChildren(copy->id, ChildEdit::insertFirst, 0);
  if (IsExpanded(target)) {
    wxTreeItemId item = insertNewItem(target, wxTreeItemId(), copy);
    if (copiedChildren) SetItemHasChildren(item, true);
    SetItemHasChildren(target, true);
  } else {
    if (GetChildrenCount(target, false) > 0) DeleteChildren(target);
    SetItemHasChildren(target, true);
    Expand(target);
  }
}

// ---------------------------------------------------------------- dragging

void TreePanel::onBeginDrag(wxTreeEvent& event) {
  wxTreeItemId item = event.GetItem();
  NodeTransfer record = transferOf(item);
  if (record.isEmpty()) return;
  NodeDataObject data(record);
  TreeDropSource source(data, this);
  // The outcome is not used: a node changes place only through the paste of
  // the tree it was dropped on.
  source.DoDragDrop(wxDrag_AllowMove);
}
