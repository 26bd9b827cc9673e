// The toolkit data object of the "QuenvelNode" format: one NodeTransfer
// record on the clipboard or in a drag.
#pragma once

#include <wx/dataobj.h>

#include "tree/model/nodetransfer.h"

// The format, registered once with the system by name.
const wxDataFormat& nodeTransferFormat();

class NodeDataObject : public wxDataObjectSimple {
 public:
  // An empty record (zero), ready to receive one.
  NodeDataObject();
  explicit NodeDataObject(const NodeTransfer& record);
  ~NodeDataObject() override;

  // Always 16.
  size_t GetDataSize() const override;
  bool GetDataHere(void* buffer) const override;
  // Takes the record from the buffer; a buffer shorter than 16 bytes leaves
  // an empty record.
  bool SetData(size_t length, const void* buffer) override;

  const NodeTransfer& record() const { return transfer; }

  // The composite and the toolkit call these forms too.
  size_t GetDataSize(const wxDataFormat&) const override { return GetDataSize(); }
  bool GetDataHere(const wxDataFormat&, void* buffer) const override { return GetDataHere(buffer); }
  bool SetData(const wxDataFormat&, size_t length, const void* buffer) override {
    return SetData(length, buffer);
  }

 private:
  NodeTransfer transfer;
};
