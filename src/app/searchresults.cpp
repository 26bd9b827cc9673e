#include "app/searchresults.h"

#include <algorithm>

#include "store/node.h"
#include "ui/model/findhistory.h"

std::vector<ListedHit> listedHits(const std::vector<SearchHit>& hits) {
  std::vector<ListedHit> rows;
  rows.reserve(hits.size());
  for (const SearchHit& hit : hits)
    if (hit.node) rows.push_back(ListedHit{hit.node->id, hit.hitNumber, hit.snippet});
  return rows;
}

size_t dropMissingHits(std::vector<ListedHit>& hits, const std::function<bool(int32_t)>& exists) {
  const size_t before = hits.size();
  hits.erase(std::remove_if(hits.begin(), hits.end(), [&](const ListedHit& h) { return !exists(h.nodeId); }),
             hits.end());
  return before - hits.size();
}

wxString hitCellText(long row, long column, const ListedHit& hit, const wxString& caption) {
  switch (column) {
    case 0: return wxString::Format("%ld", row + 1);
    case 1: return caption;
    case 2: return hit.snippet;
    default: return wxString();
  }
}

int32_t searchStartNode(int32_t range, int32_t groupNodeId, int32_t selectedNodeId) {
  constexpr int32_t rootNode = 1;
  switch (range) {
    case kRangeDocument: return rootNode;
    case kRangeGroup: return std::max(groupNodeId, 0);
    case kRangeFamily: return std::max(selectedNodeId, 0);
    default: return 0;
  }
}

JumpPlan planJump(const ListedHit& hit, bool nodeExists, int32_t shownNodeId) {
  JumpPlan plan;
  if (!nodeExists) return plan;
  plan.selectNode = hit.nodeId != shownNodeId;
  plan.findInPage = hit.hitNumber != -1;
  return plan;
}
