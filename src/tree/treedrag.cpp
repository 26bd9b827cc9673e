#include "tree/treedrag.h"

#include <algorithm>
#include <mutex>

#include <wx/clipbrd.h>

#include "core/folders.h"
#include "store/docmanager.h"
#include "tree/nodedataobject.h"
#include "tree/treepanel.h"

wxIcon dragCursorIcon(const wxString& name) {
  wxIcon icon;
  wxImage image;
  if (!image.LoadFile(dataFolder + "cursors/" + name + ".png", wxBITMAP_TYPE_PNG)) return icon;
  icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

// ---------------------------------------------------------------- drop target

NodeDropTarget::NodeDropTarget(TreePanel* tree)
    : tree(tree), text(new wxTextDataObject), node(new NodeDataObject) {
  auto* composite = new wxDataObjectComposite;
  composite->Add(text, true);
  composite->Add(node);
  SetDataObject(composite);
}

NodeDropTarget::~NodeDropTarget() = default;

void NodeDropTarget::removeHighlight() {
  if (highlighted.IsOk()) tree->SetItemDropHighlight(highlighted, false);
  highlighted.Unset();
}

wxDragResult NodeDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) {
  int flags = 0;
  wxTreeItemId item = tree->HitTest(wxPoint(x, y), flags);
  if (item != highlighted) {
    removeHighlight();
    if (item.IsOk()) {
      tree->SetItemDropHighlight(item, true);
      highlighted = item;
    }
  }
  return proposed;
}

void NodeDropTarget::OnLeave() { removeHighlight(); }

wxDragResult NodeDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult proposed) {
  if (!GetData()) {
    removeHighlight();
    return wxDragNone;
  }
  return dropped(x, y, proposed);
}

wxDragResult NodeDropTarget::dropped(wxCoord x, wxCoord y, wxDragResult proposed) {
  removeHighlight();
  int flags = 0;
  wxTreeItemId item = tree->HitTest(wxPoint(x, y), flags);
  const int onRow = wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMLABEL |
                    wxTREE_HITTEST_ONITEMRIGHT | wxTREE_HITTEST_ONITEMSTATEICON;
  if (!item.IsOk() || !(flags & onRow) || (flags & wxTREE_HITTEST_ONITEMBUTTON)) return wxDragNone;
  auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
  if (composite->GetReceivedFormat() == node->GetFormat()) {
    const NodeTransfer record = node->record();
    if (record.kind != NodeTransfer::kindNode) return wxDragNone;
    {
      // A record from elsewhere that names no open node is no drop.
      DocumentStoreGuard guard;
      if (!resolveTransfer(record, tree->document(), docManager).node) return wxDragNone;
    }
    // A node cut earlier can no longer be pasted.
    if (wxTheClipboard->Open()) {
      if (wxTheClipboard->IsSupported(nodeTransferFormat())) wxTheClipboard->Clear();
      wxTheClipboard->Close();
    }
    tree->setPendingPaste(record, item);
    // The menu opens once the drag loop has ended.
    wxQueueEvent(tree, new wxCommandEvent(wxEVT_MENU, treecmd::dropMenu));
    return proposed;
  }
  wxString dropped = text->GetText();
  dropped.Replace("\n", " ");
  tree->SetItemText(item, dropped);
  tree->renameNode(item, dropped);
  return wxDragCopy;
}

// ---------------------------------------------------------------- drag source

TreeDropSource::TreeDropSource(wxDataObject& data, TreePanel* tree)
    : wxDropSource(data, tree, dragCursorIcon("dnd_move"), dragCursorIcon("dnd_move"),
                   dragCursorIcon("dnd_none")),
      tree(tree) {}

TreeDropSource::~TreeDropSource() = default;

namespace {

// Scrolls the tree by one item row up (-1) or down (1). The toolkit's tree
// on GTK is its generic one, a scrolled window in units of a few pixels, whose
// ScrollLines does not move it.
void scrollOneRow(TreePanel* tree, int direction) {
  int unitX = 0, unitY = 0;
  tree->GetScrollPixelsPerUnit(&unitX, &unitY);
  if (unitY <= 0) return;
  int row = unitY;
  wxRect rect;
  wxTreeItemId first = tree->GetFirstVisibleItem();
  if (first.IsOk() && tree->GetBoundingRect(first, rect)) row = rect.height;
  int x = 0, y = 0;
  tree->GetViewStart(&x, &y);
  const int units = std::max(1, (row + unitY - 1) / unitY);
  tree->Scroll(-1, std::max(0, y + direction * units));
}

}  // namespace

bool TreeDropSource::GiveFeedback(wxDragResult) {
  // The toolkit shows the icon given for the effect; the edges scroll. The
  // generic tree's hit test places a point by all its items, shown or not,
  // so a point past the top or bottom of the shown rows counts too.
  const wxPoint at = tree->ScreenToClient(wxGetMousePosition());
  int flags = 0;
  tree->HitTest(at, flags);
  if ((flags & wxTREE_HITTEST_ABOVE) || at.y < 0)
    scrollOneRow(tree, -1);
  else if ((flags & wxTREE_HITTEST_BELOW) || at.y >= tree->GetClientSize().y)
    scrollOneRow(tree, 1);
  return true;
}
