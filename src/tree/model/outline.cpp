/*
 * Reads a document's tree for display and checks where a node sits in it. Downwards, one level is
 * turned into entries that carry caption, icon and look. Upwards, two walks follow the parent ids
 * and remember the ids met, so that a parent cycle ends them. The public functions that read a
 * document take the lock themselves, and the local helpers rely on it being held.
 */
#include "tree/model/outline.h"

#include <algorithm>
#include <unordered_set>

#include "store/database.h"
#include "store/documentlock.h"
#include "store/format.h"
#include "store/node.h"

namespace {

OutlineLook lookOf(Node* node) {
  OutlineLook look;
  look.style = styleFlagsOf(node->getAttr(Key::NFattr));
  // A negative stored size counts as 0, the toolkit's default.
  look.pointSize = std::max(0, int(node->getInt(Key::NFsize)));
  look.faceName = node->getAttr(Key::NFname);
  look.text = node->getColour(Key::Nfc);
  look.background = node->getColour(Key::Nhi);
  return look;
}

// Under documentStoreLock.
OutlineEntry entryOf(Node* node) {
  OutlineEntry entry;
  if (!node) return entry;
  entry.node = node;
  entry.hasChildren = !node->getAttr(Key::ch).empty();
  entry.caption = node->getAttr(Key::cap);
  entry.iconName = node->getAttr(Key::i);
  entry.look = lookOf(node);
  return entry;
}

}  // namespace

OutlineEntry outlineEntryOf(Node* node) {
  DocumentStoreGuard guard;
  return entryOf(node);
}

std::vector<OutlineEntry> outlineLevel(Database* db, Node* parent, const std::vector<int32_t>& exclude) {
  std::vector<OutlineEntry> out;
  if (!db || !parent) return out;
  // Declared before `walk`, so the lock is still held when the walk ends.
  DocumentStoreGuard guard;
  Database::ReadWalk walk(*db);  // the level's headers in one read of the file
  for (int32_t id : parent->getIntList(Key::ch)) {
    if (std::find(exclude.begin(), exclude.end(), id) != exclude.end()) continue;
    Node* child = db->getNode(id);
    if (!child) continue;
    out.push_back(entryOf(child));
  }
  return out;
}

std::optional<std::vector<int32_t>> pathFromRoot(Database* db, int32_t id, int32_t rootId) {
  DocumentStoreGuard guard;
  std::vector<int32_t> path;
  std::unordered_set<int32_t> seen;
  while (id != rootId) {
    // A second visit to an id means a cycle: with a and b as each other's parents, a walk from b's
    // child c goes c, b, a, b and stops.
    if (id == -1 || !seen.insert(id).second) return std::nullopt;
    Node* node = db ? db->getNode(id) : nullptr;
    if (!node) return std::nullopt;
    path.push_back(id);
    id = node->getParent();
  }
  // The walk collected the ids from the innermost outwards.
  std::reverse(path.begin(), path.end());
  return path;
}

bool isOutlinePage(Database* db, Node* node) {
  constexpr int32_t documentRootId = 1;
  if (!db || !node || node->type != kBlockPage) return false;
  // resolveTransfer calls this with its own guard in place, so the lock has to let the same thread
  // take it again.
  DocumentStoreGuard guard;
  std::unordered_set<int32_t> seen;
  while (node->id != documentRootId) {
    if (!seen.insert(node->id).second) return false;
    Node* parent = db->getNode(node->getParent());
    if (!parent || parent->type != kBlockPage) return false;
    // A parent id alone is not enough: the parent's list must hold the node too, since
    // outlineLevel builds a level from that list.
    const std::vector<int32_t> siblings = parent->getIntList(Key::ch);
    if (std::find(siblings.begin(), siblings.end(), node->id) == siblings.end()) return false;
    node = parent;
  }
  return true;
}

StyleFlags styleFlagsOf(const wxString& attr) {
  return {attr.Find('B') != wxNOT_FOUND, attr.Find('I') != wxNOT_FOUND, attr.Find('U') != wxNOT_FOUND};
}

OutlineLook nodeLook(Node* node) {
  if (!node) return OutlineLook();
  DocumentStoreGuard guard;
  return lookOf(node);
}

OutlineLook documentLook(Database* db) {
  OutlineLook look;
  if (!db) return look;
  DocumentStoreGuard guard;
  look.style = styleFlagsOf(db->getProjectAttr(Key::NFattr));
  look.pointSize = std::max(0, int(db->getProjectInt(Key::NFsize)));
  look.faceName = db->getProjectAttr(Key::NFname);
  look.text = db->getProjectColour(Key::Nfc);
  // The whole control takes "Tbg", whereas a single item takes "Nhi".
  look.background = db->getProjectColour(Key::Tbg);
  return look;
}
