// The search of the select-node dialog, without a window: every node of a
// document whose caption contains a text, with its place in the tree.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

class Database;

// One hit: the node and its path, its caption followed by its ancestors'
// captions up to the root, joined by " < ".
struct SearchResultRow {
  int32_t nodeId;
  wxString path;
};

// The nodes whose caption ("cap"), lower-cased, contains `text` lower-cased
// (not trimmed; an empty text matches every node), in pre-order from the
// root (node 1) through the "ch" lists. A node's path is its caption when
// its parent's path is empty (the root), else caption + " < " + the parent's
// path. The walk needs no call stack of its own, enters each node once (a
// "ch" cycle ends there) and skips a child the document does not hold with
// its subtree. Holds documentStoreLock while it reads the document.
std::vector<SearchResultRow> searchNodeCaptions(Database& document, const wxString& text);
