// Dragging nodes of the outline tree: the tree's drop target, which takes
// dropped text as a node's new title and a dropped node as a paste waiting
// for the drop menu, and the drag source of a node drag, with its cursors
// and the scrolling at the tree's top and bottom edges.
#pragma once

#include <wx/wx.h>

#include <wx/dnd.h>
#include <wx/treectrl.h>

class NodeDataObject;
class TreePanel;

class NodeDropTarget : public wxDropTarget {
 public:
  explicit NodeDropTarget(TreePanel* tree);
  ~NodeDropTarget() override;

  // Highlights the item under the point; nothing is refused while dragging.
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
  void OnLeave() override;
  // Text renames the item's node (copy); a node of this process waits as
  // the pending paste and the drop menu (44) is posted. A drop outside an
  // item's row, a group, or a record naming nothing is no drop.
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult proposed) override;
  // What OnData does once the data object holds the dropped data (tests
  // fill it themselves: a drop needs a drag session of the display).
  wxDragResult dropped(wxCoord x, wxCoord y, wxDragResult proposed);

 private:
  void removeHighlight();

  TreePanel* tree;
  wxTreeItemId highlighted;
  wxTextDataObject* text;  // owned by the composite
  NodeDataObject* node;    // owned by the composite
};

class TreeDropSource : public wxDropSource {
 public:
  // The cursors "dnd_move" (copy and move) and "dnd_none" of the data folder.
  TreeDropSource(wxDataObject& data, TreePanel* tree);
  ~TreeDropSource() override;

  // Scrolls the tree one line when the pointer is above or below its items.
  bool GiveFeedback(wxDragResult effect) override;

 private:
  TreePanel* tree;
};

// The drag cursor of that name ("dnd_move", "dnd_move_grp", "dnd_none") from the data folder's
// "cursors" folder; an empty icon when it cannot be read.
wxIcon dragCursorIcon(const wxString& name);
