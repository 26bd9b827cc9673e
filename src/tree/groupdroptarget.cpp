#include "tree/groupdroptarget.h"

#include "tree/groupcontainer.h"
#include "tree/model/nodetransfer.h"
#include "tree/nodedataobject.h"

GroupDropTarget::GroupDropTarget(GroupContainer* bar) : wxDropTarget(new NodeDataObject), bar(bar) {
  data = static_cast<NodeDataObject*>(GetDataObject());
}

wxDragResult GroupDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult proposed) {
  if (!GetData()) return wxDragNone;
  return dropRecord(data->record(), x, y, proposed);
}

wxDragResult GroupDropTarget::dropRecord(const NodeTransfer& record, wxCoord x, wxCoord y,
                                         wxDragResult proposed) {
  int index = bar->indexAt(x, y);
  // Only this bar's own document: its serial, not a window's address.
  if (!resolveTransfer(record, bar->document(), nullptr).sameDocument) return wxDragNone;
  const int32_t id = int32_t(record.nodeId);
  GroupContainer* target = bar;
  // The change waits until the drag is over: adding may warn in a modal
  // message box, which must not run inside the drop.
  switch (record.kind) {
    case NodeTransfer::kindGroup:
      target->CallAfter([target, id, index] { target->moveGroup(id, index); });
      return proposed;
    case NodeTransfer::kindNode:
      target->CallAfter([target, id, index] { target->addGroup(id, index); });
      return proposed;
    default: return wxDragNone;
  }
}
