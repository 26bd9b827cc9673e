/*
 * Makes, serialises and resolves the record as which a dragged or cut node travels. The sender
 * stamps it with this process's token and writes it as 16 bytes; the receiver reads them back and
 * resolves them to an open document and a node in it. Resolving goes step by step, token first,
 * and one failed step makes the whole answer empty.
 */
#include "tree/model/nodetransfer.h"

#include <random>

#include "store/database.h"
#include "store/docmanager.h"
#include "store/documentlock.h"
#include "tree/model/outline.h"

namespace {

// The shifts fix the byte order on any machine: 0x04030201 is stored as 1, 2, 3, 4.
void putLe32(unsigned char* out, uint32_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
  out[2] = static_cast<unsigned char>(v >> 16);
  out[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t getLe32(const unsigned char* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

}  // namespace

uint32_t NodeTransfer::processToken() {
  // A local static is initialised once, even when several threads arrive together. The loop draws
  // again on 0, the value of a record without a token.
  static const uint32_t token = [] {
    std::random_device source;  // the system's random source
    uint32_t value = 0;
    while (value == 0) value = static_cast<uint32_t>(source());
    return value;
  }();
  return token;
}

NodeTransfer NodeTransfer::node(int32_t documentSerial, int32_t nodeId) {
  return {static_cast<uint32_t>(documentSerial), kindNode, static_cast<uint32_t>(nodeId), processToken()};
}

NodeTransfer NodeTransfer::group(int32_t documentSerial, int32_t nodeId) {
  return {static_cast<uint32_t>(documentSerial), kindGroup, static_cast<uint32_t>(nodeId), processToken()};
}

void NodeTransfer::writeTo(void* buffer) const {
  auto* out = static_cast<unsigned char*>(buffer);
  putLe32(out, sourceDocument);
  putLe32(out + 4, kind);
  putLe32(out + 8, nodeId);
  putLe32(out + 12, item);
}

NodeTransfer NodeTransfer::readFrom(const void* buffer, size_t length) {
  if (!buffer || length < byteSize) return {};
  const auto* in = static_cast<const unsigned char*>(buffer);
  return {getLe32(in), getLe32(in + 4), getLe32(in + 8), getLe32(in + 12)};
}

TransferSource resolveTransfer(const NodeTransfer& record, Database* own, const DocManager* registry) {
  TransferSource out;
  // The upper bound keeps the cast to int32_t below from turning a serial such as 0x80000001
  // negative.
  if (record.isEmpty() || record.item != NodeTransfer::processToken() ||
      record.sourceDocument > uint32_t(INT32_MAX))
    return out;
  DocumentStoreGuard guard;
  const auto serial = static_cast<int32_t>(record.sourceDocument);
  Database* doc = nullptr;
  if (own && own->serial == serial) {
    doc = own;
    out.sameDocument = true;
  } else if (registry) {
    doc = registry->documentById(serial);
  }
  // From here a failure returns a fresh value, not `out`, whose `sameDocument` may be set by now.
  if (!doc || !doc->isOpen() || record.nodeId > uint32_t(INT32_MAX)) return {};
  Node* node = doc->getNode(static_cast<int32_t>(record.nodeId));
  if (!node || !isOutlinePage(doc, node)) return {};
  out.document = doc;
  out.node = node;
  return out;
}
