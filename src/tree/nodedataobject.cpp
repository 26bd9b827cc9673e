/*
 * Moves one fixed-size record in and out of the toolkit's raw buffers, leaving the byte layout to
 * NodeTransfer.
 */
#include "tree/nodedataobject.h"

const wxDataFormat& nodeTransferFormat() {
  // Made on first use, since the toolkit may not be ready to register a name during static
  // initialization.
  static const wxDataFormat format(NodeTransfer::formatName);
  return format;
}

NodeDataObject::NodeDataObject() : wxDataObjectSimple(nodeTransferFormat()) {}

NodeDataObject::NodeDataObject(const NodeTransfer& record)
    : wxDataObjectSimple(nodeTransferFormat()), transfer(record) {}

NodeDataObject::~NodeDataObject() = default;

size_t NodeDataObject::GetDataSize() const { return NodeTransfer::byteSize; }

bool NodeDataObject::GetDataHere(void* buffer) const {
  transfer.writeTo(buffer);
  return true;
}

bool NodeDataObject::SetData(size_t length, const void* buffer) {
  transfer = NodeTransfer::readFrom(buffer, length);
  return true;
}
