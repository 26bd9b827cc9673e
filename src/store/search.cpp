#include "store/search.h"

#include "core/inipropsimple.h"
#include "store/database.h"
#include "store/format.h"

static int32_t settingInt(const char* key) { return settingsIni ? int32_t(settingsIni->getInt(key)) : 0; }

std::vector<SearchHit> Database::search(Node* start, const wxString& text, bool caseSensitive) {
  SearchState state;
  if (!start || text.empty()) return state.hits;
  state.text = text;
  state.lowerText = text.Lower();
  state.caseSensitive = caseSensitive;
  state.maxCount = settingInt("maxSearchCount");
  int32_t context = settingInt("searchResultLen");
  state.contextLength = context > 0 ? context : 15;
  searchNode(start, state);
  return std::move(state.hits);
}

// The snippet around t[from, to): up to `context` characters on each side,
// never across a line feed.
static wxString snippetAround(const wxString& t, size_t from, size_t to, int32_t context) {
  size_t start = from, end = to;
  for (int32_t k = 0; k < context && start > 0 && t[start - 1] != '\n'; ++k) --start;
  for (int32_t k = 0; k < context && end < t.length() && t[end] != '\n'; ++k) ++end;
  return t.substr(start, end - start);
}

// The hits of one node: its caption, then every occurrence in its plain text.
static void searchOwnText(Node* node, SearchState& state) {
  wxString caption = node->getAttr(Key::cap);
  bool inCaption =
      state.caseSensitive ? caption.Contains(state.text) : caption.Lower().Contains(state.lowerText);
  if (inCaption) state.hits.push_back({node, -1, wxString()});
  wxString t = node->plainText();
  // Lower-casing is per character, so positions in the lower-cased copy are
  // positions in t; the text is lower-cased once, not once per occurrence.
  wxString haystack = state.caseSensitive ? t : t.Lower();
  const wxString& needle = state.caseSensitive ? state.text : state.lowerText;
  int32_t number = 0;
  for (size_t at = haystack.find(needle); at != wxString::npos;
       at = haystack.find(needle, at + needle.length()))
    state.hits.push_back({node, ++number, snippetAround(t, at, at + needle.length(), state.contextLength)});
  node->releaseBody();
}

void Database::searchNode(Node* node, SearchState& state) {
  // Pre-order over the "ch" lists with an explicit stack; each node is
  // searched once, so a cycle in a damaged file ends.
  struct Frame {
    std::vector<int32_t> children;
    size_t next = 0;
  };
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
