#include "tree/model/outline.h"

#include <algorithm>
#include <unordered_set>

#include "store/database.h"
#include "store/format.h"
#include "store/node.h"

std::vector<OutlineEntry> outlineLevel(Database* db, Node* parent, const std::vector<int32_t>& exclude) {
  std::vector<OutlineEntry> out;
  if (!db || !parent) return out;
  Database::ReadWalk walk(*db);  // the level's headers in one read of the file
  for (int32_t id : parent->getIntList(Key::ch)) {
    if (std::find(exclude.begin(), exclude.end(), id) != exclude.end()) continue;
    Node* child = db->getNode(id);
    if (!child) continue;
    out.push_back({child, !child->getAttr(Key::ch).empty()});
  }
  return out;
}

std::optional<std::vector<int32_t>> pathFromRoot(Database* db, int32_t id, int32_t rootId) {
  std::vector<int32_t> path;
  std::unordered_set<int32_t> seen;
  while (id != rootId) {
    if (id == -1 || !seen.insert(id).second) return std::nullopt;
    Node* node = db ? db->getNode(id) : nullptr;
    if (!node) return std::nullopt;
    path.push_back(id);
    id = node->getParent();
  }
  std::reverse(path.begin(), path.end());
  return path;
}

StyleFlags styleFlagsOf(const wxString& attr) {
  return {attr.Find('B') != wxNOT_FOUND, attr.Find('I') != wxNOT_FOUND, attr.Find('U') != wxNOT_FOUND};
}

OutlineLook nodeLook(Node* node) {
  OutlineLook look;
  if (!node) return look;
  look.style = styleFlagsOf(node->getAttr(Key::NFattr));
  look.pointSize = std::max(0, int(node->getInt(Key::NFsize)));
  look.faceName = node->getAttr(Key::NFname);
  look.text = node->getColour(Key::Nfc);
  look.background = node->getColour(Key::Nhi);
  return look;
}

OutlineLook documentLook(Database* db) {
  OutlineLook look;
  if (!db) return look;
  look.style = styleFlagsOf(db->getProjectAttr(Key::NFattr));
  look.pointSize = std::max(0, int(db->getProjectInt(Key::NFsize)));
  look.faceName = db->getProjectAttr(Key::NFname);
  look.text = db->getProjectColour(Key::Nfc);
  look.background = db->getProjectColour(Key::Tbg);
  return look;
}
