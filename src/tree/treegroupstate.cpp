// Re-expanding a group's remembered tree: one walk down the loaded items
// opens every listed one, so a group with thousands of expanded branches
// opens in time proportional to them; looking each id up from the root
// would scan its siblings once per id.
#include <unordered_set>

#include "store/node.h"
#include "tree/treepanel.h"

void TreePanel::expandRemembered(const std::vector<int32_t>& ids) {
  wxTreeItemId root = GetRootItem();
  if (ids.empty() || !root.IsOk()) return;
  std::unordered_set<int32_t> wanted(ids.begin(), ids.end());
  std::unordered_set<int32_t> opened;
  if (Node* n = nodeOf(root)) opened.insert(n->id);  // the root is open already
  std::vector<wxTreeItemId> todo{root};
  while (!todo.empty()) {
    wxTreeItemId item = todo.back();
    todo.pop_back();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie)) {
      Node* n = nodeOf(child);
      if (!n || !wanted.count(n->id) || !opened.insert(n->id).second) continue;
      openItem(child);
      todo.push_back(child);
    }
  }
  // An id whose parent was not listed: found (its ancestors opened) the long way.
  for (int32_t id : ids)
    if (!opened.count(id)) findItem(id, true);
}
