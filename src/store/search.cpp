#include "store/search.h"

#include "core/inipropsimple.h"
#include "core/utf8text.h"
#include "store/database.h"
#include "store/format.h"

static int32_t settingInt(const char* key) { return settingsIni ? int32_t(settingsIni->getInt(key)) : 0; }

std::vector<SearchHit> Database::search(Node* start, const wxString& text, bool caseSensitive) {
  SearchState state;
  if (!start || text.empty()) return state.hits;
  state.text = text;
  state.caseSensitive = caseSensitive;
  state.maxCount = settingInt("maxSearchCount");
  int32_t context = settingInt("searchResultLen");
  state.contextLength = context > 0 ? context : 15;
  ReadWalk walk(*this);
  searchNode(start, state);
  return std::move(state.hits);
}

// The snippet around the bytes t[from, to): up to `context` characters on
// each side, never across a line feed.
static wxString snippetAround(std::string_view t, size_t from, size_t to, int32_t context) {
  size_t start = from, end = to;
  for (int32_t k = 0; k < context && start > 0 && t[start - 1] != '\n'; ++k)
    start = utf8PreviousCharStart(t, start);
  for (int32_t k = 0; k < context && end < t.size() && t[end] != '\n'; ++k) end = utf8NextCharEnd(t, end);
  return decodeUtf8Lossy(t.data() + start, end - start);
}

// The hits of one node: its caption, then every occurrence in its plain
// text, found in the UTF-8 bytes as they come from the body.
static void searchOwnText(Node* node, SearchState& state) {
  const Utf8Finder& finder = *state.finder;
  if (finder.contains(encodeUtf8(node->getAttr(Key::cap)))) state.hits.push_back({node, -1, wxString()});
  // The text kept from an earlier search while the body is unchanged; else
  // the body converted now (and released again).
  const std::string_view t = node->searchText(state.scratch);
  int32_t number = 0;
  size_t begin, end;
  for (size_t from = 0; finder.find(t, from, begin, end); from = end)
    state.hits.push_back({node, ++number, snippetAround(t, begin, end, state.contextLength)});
  node->releaseBody();
}

void Database::searchNode(Node* node, SearchState& state) {
  // Pre-order over the "ch" lists with an explicit stack; each node is
  // searched once, so a cycle in a damaged file ends.
  struct Frame {
    std::vector<int32_t> children;
    size_t next = 0;
  };
  if (!state.finder) state.finder.emplace(state.text, state.caseSensitive);
  if (!state.visited.insert(node->id).second) return;
  searchOwnText(node, state);
  std::vector<Frame> stack{{node->getIntList(Key::ch)}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.children.size() || int32_t(state.hits.size()) >= state.maxCount) {
      stack.pop_back();
      continue;
    }
    int32_t childId = top.children[top.next++];
    Node* child = getNode(childId);
    if (!child || !state.visited.insert(childId).second) continue;
    searchOwnText(child, state);
    stack.push_back({child->getIntList(Key::ch)});
  }
}
