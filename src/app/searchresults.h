// What the search results window decides without a window: the rows it
// keeps for the hits of a document search, the text of each cell, where a
// search starts for each find range, and what a jump to a row does. A row
// names its node by id, never by pointer: the node may be deleted while the
// window still lists it, and such a row is passed over.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "store/search.h"

struct ListedHit {
  int32_t nodeId;
  int32_t hitNumber;  // -1 for the caption, else 1, 2, ... in the node's text
  wxString snippet;   // the text around the hit; empty for a caption hit
};

// The rows for the hits of a search (their nodes are those the search just read).
std::vector<ListedHit> listedHits(const std::vector<SearchHit>& hits);

// Removes the rows whose node does not exist any more; returns how many went.
size_t dropMissingHits(std::vector<ListedHit>& hits, const std::function<bool(int32_t nodeId)>& exists);

// Column 0 the row number from 1, column 1 the node's caption, column 2 the
// text around the hit; any other column is empty.
wxString hitCellText(long row, long column, const ListedHit& hit, const wxString& caption);

// The node a document search starts from for the find range (FindRange):
// the root node (1) for the whole document, the current group's node, the
// tree's selected node; 0 (search the current page instead) for the page
// range, an unknown range, or a range whose node is missing (0 given).
int32_t searchStartNode(int32_t range, int32_t groupNodeId, int32_t selectedNodeId);

// What a jump to a row does.
struct JumpPlan {
  bool selectNode = false;  // the tree selects the hit's node, which the page then shows
  bool findInPage = false;  // the page finds the hit (number hitNumber) in the node's text
};
// nodeExists: the row's node is still in the document; shownNodeId: the
// node the current page shows (0 for none).
JumpPlan planJump(const ListedHit& hit, bool nodeExists, int32_t shownNodeId);
