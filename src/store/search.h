// Results and state of a text search over a subtree of a document.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/casefold.h"

class Node;

// One occurrence: in the caption (hitNumber -1, empty snippet) or the n-th in
// the node's plain text with its surrounding text.
struct SearchHit {
  Node* node;  // not owned
  int32_t hitNumber;
  wxString snippet;
};

// What one search carries from node to node.
struct SearchState {
  wxString text;  // as given
  bool caseSensitive = false;
  std::optional<Utf8Finder> finder;  // of text, made by the first searchNode
  std::vector<SearchHit> hits;
  int32_t maxCount = 0;        // stop descending once this many hits are found
  int32_t contextLength = 15;  // characters of context on each side
  std::set<int32_t> visited;   // nodes searched so far ("ch" cycles end)
  std::string scratch;         // a node's plain text when it is not kept
};
