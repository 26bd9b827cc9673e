#include "ui/dialogs/selectnodesearch.h"

#include <mutex>
#include <set>

#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"

namespace {

constexpr size_t noParent = size_t(-1);

// A node met by the walk: its caption and where its parent's entry is.
struct Entry {
  wxString caption;
  size_t parent;
};

// The path of entries[index], made once per entry on the way up to an entry
// whose path is known (or the root), then filled in downward.
const wxString& pathOf(size_t index, const std::vector<Entry>& entries, std::vector<wxString>& paths,
                       std::vector<bool>& known) {
  std::vector<size_t> chain;
  for (size_t at = index; at != noParent && !known[at]; at = entries[at].parent) chain.push_back(at);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Entry& entry = entries[*it];
    const wxString parentPath = entry.parent == noParent ? wxString() : paths[entry.parent];
    paths[*it] = parentPath.empty() ? entry.caption : entry.caption + " < " + parentPath;
    known[*it] = true;
  }
  return paths[index];
}

}  // namespace

std::vector<SearchResultRow> searchNodeCaptions(Database& document, const wxString& text) {
  const wxString wanted = text.Lower();
  std::vector<Entry> entries;
  std::vector<std::pair<int32_t, size_t>> hits;  // node id, entry
  {
    DocumentStoreGuard guard;
    Database::ReadWalk walk(document);  // one read transaction for every header
    std::set<int32_t> visited;
    std::vector<std::pair<int32_t, size_t>> stack{{1, noParent}};  // node id, parent's entry
    while (!stack.empty()) {
      const auto [id, parent] = stack.back();
      stack.pop_back();
      if (!visited.insert(id).second) continue;
      Node* node = document.getNode(id);
      if (!node) continue;
      const size_t index = entries.size();
      entries.push_back({node->getAttr(Key::cap), parent});
      if (entries.back().caption.Lower().Contains(wanted)) hits.emplace_back(id, index);
      const std::vector<int32_t> children = node->getIntList(Key::ch);
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!visited.count(*it)) stack.emplace_back(*it, index);
    }
  }
  std::vector<wxString> paths(entries.size());
  std::vector<bool> known(entries.size(), false);
  std::vector<SearchResultRow> rows;
  rows.reserve(hits.size());
  for (const auto& [id, index] : hits) rows.push_back({id, pathOf(index, entries, paths, known)});
  return rows;
}
