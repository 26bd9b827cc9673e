/*
 * Keeps the groups bar's state in the document: look, form and order as project values, and each
 * group's remembered tree as attributes of its node. The functions take the store guard before
 * their first access and release it on return, so it covers the lookup of a returned Node pointer
 * but not later use of it. A null or closed document and a null group lead to an empty or default
 * result, or to no change.
 */
#include "tree/model/groupstate.h"

#include <algorithm>

#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"

namespace {

bool isOpen(Database* db) { return db && db->isOpen(); }

RgbColour orDefault(const RgbColour& stored, const RgbColour& fallback) {
  return stored.IsOk() ? stored : fallback;
}

}  // namespace

GroupLook loadGroupLook(Database* db, const RgbColour& systemBackground) {
  DocumentStoreGuard guard;
  GroupLook look;
  const bool open = isOpen(db);
  // The raw text decides, not the parsed list: a Gsize that is present but too short is replaced
  // by -1,25 while the stored font and colours are kept. Falling through to the code below would
  // overwrite them with defaults.
  if (open && !db->getProjectAttr(Key::Gsize).empty()) {
    std::vector<int32_t> size = db->getProjectIntList(Key::Gsize);
    if (size.size() < 2) {
      size = {-1, 25};
      db->setProjectIntList(Key::Gsize, size);
    }
    const GroupLook defaults;
    look.width = size[0];
    look.height = size[1];
    look.fontFace = db->getProjectAttr(Key::GFname);
    look.fontSize = db->getProjectInt(Key::GFsize);
    look.text = orDefault(db->getProjectColour(Key::Gfc), defaults.text);
    look.back = orDefault(db->getProjectColour(Key::Ghi), defaults.back);
    look.selText = orDefault(db->getProjectColour(Key::Gsfc), defaults.selText);
    look.selBack = orDefault(db->getProjectColour(Key::Gshi), defaults.selBack);
    // Unlike the four panel colours this one gets no fallback, so a null colour reaches the caller
    // as null.
    look.background = db->getProjectColour(Key::Gbg);
    return look;
  }
  look.background = systemBackground;
  if (open) {
    // Writes -1,25 for a new look. Its presence sends the next load into the branch above, which
    // then reads the values stored here.
    db->setProjectAttr(Key::Gsize, wxString::Format("%d,%d", look.width, look.height));
    db->setProjectAttr(Key::GFname, look.fontFace);
    db->setProjectInt(Key::GFsize, look.fontSize);
    db->setProjectColour(Key::Gfc, look.text);
    db->setProjectColour(Key::Ghi, look.back);
    db->setProjectColour(Key::Gsfc, look.selText);
    db->setProjectColour(Key::Gshi, look.selBack);
    db->setProjectColour(Key::Gbg, systemBackground);
  }
  return look;
}

bool groupsBarIsHorizontal(Database* db) {
  DocumentStoreGuard guard;
  return isOpen(db) && db->getProjectInt(Key::Glay) == 1;
}

std::vector<Node*> groupNodesOf(Database* db) {
  DocumentStoreGuard guard;
  std::vector<Node*> out;
  if (!isOpen(db)) return out;
  // An id listed twice yields its node twice.
  for (int32_t id : db->getProjectIntList(Key::grps))
    if (Node* node = db->getNode(id)) out.push_back(node);
  return out;
}

Node* groupNodeById(Database* db, int32_t id) {
  DocumentStoreGuard guard;
  return isOpen(db) ? db->getNode(id) : nullptr;
}

RememberedTree rememberedTreeOf(Node* group) {
  DocumentStoreGuard guard;
  RememberedTree state;
  if (!group) return state;
  state.selectedNodeId = group->getInt(Key::grpsel);
  state.expandedIds = group->getIntList(Key::grpexp);
  return state;
}

void startGroupState(Node* group) {
  DocumentStoreGuard guard;
  if (!group) return;
  group->setInt(Key::grpsel, group->id);
  group->setAttr(Key::grpexp, wxString());
}

void dropGroupState(Node* group) {
  DocumentStoreGuard guard;
  if (!group) return;
  group->removeAttr(Key::grpsel);
  group->removeAttr(Key::grpexp);
}

void forgetDeletedInGroup(Node* group, const std::vector<int32_t>& deletedIds) {
  DocumentStoreGuard guard;
  if (!group) return;
  auto deleted = [&](int32_t id) {
    return std::find(deletedIds.begin(), deletedIds.end(), id) != deletedIds.end();
  };
  if (deleted(group->getInt(Key::grpsel))) group->setInt(Key::grpsel, group->id);
  std::vector<int32_t> expanded = group->getIntList(Key::grpexp);
  // The loop only erases, so comparing sizes is enough to detect a change. With 7,9,7 stored and 7
  // deleted, 9,7 remains, and 3 against 2 entries triggers the write.
  const size_t before = expanded.size();
  for (int32_t id : deletedIds) {
    auto found = std::find(expanded.begin(), expanded.end(), id);
    if (found != expanded.end()) expanded.erase(found);
  }
  if (expanded.size() != before) group->setIntList(Key::grpexp, expanded);
}

void storeGroupState(Node* group, const RememberedTree& state) {
  DocumentStoreGuard guard;
  if (!group) return;
  if (group->getInt(Key::grpsel) != state.selectedNodeId) group->setInt(Key::grpsel, state.selectedNodeId);
  if (group->getIntList(Key::grpexp) != state.expandedIds) group->setIntList(Key::grpexp, state.expandedIds);
}

bool storeGroupOrder(Database* db, const std::vector<int32_t>& order) {
  DocumentStoreGuard guard;
  // The open check comes first because the comparison dereferences db. False therefore means
  // either no open document or an unchanged order.
  if (!isOpen(db) || order == db->getProjectIntList(Key::grps)) return false;
  db->setProjectIntList(Key::grps, order);
  return true;
}

GroupLabel groupLabelOf(Node* group) {
  DocumentStoreGuard guard;
  if (!group) return {};
  return {group->getAttr(Key::cap), group->getAttr(Key::i)};
}
