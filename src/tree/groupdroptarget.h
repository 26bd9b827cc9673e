// The groups bar's drop target: a tree node dropped on the bar becomes a
// group where it is dropped, and a group panel dropped on it moves there.
// Only transfers of the bar's own document are taken: the record names its
// source by document serial, so a drag from another main window (or another
// process) is refused.
#pragma once

#include <wx/dnd.h>

class GroupContainer;
class NodeDataObject;
struct NodeTransfer;

class GroupDropTarget : public wxDropTarget {
 public:
  explicit GroupDropTarget(GroupContainer* bar);

  // Kind 1 moves the group to the panel under the point (the end when none),
  // kind 0 adds the node there; anything else is no drop.
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult proposed) override;
  // What OnData does with the record it read.
  wxDragResult dropRecord(const NodeTransfer& record, wxCoord x, wxCoord y, wxDragResult proposed);

 private:
  GroupContainer* bar;
  NodeDataObject* data;  // owned by the target
};
