// The record that a node or group drag, and a node cut to the clipboard,
// carry in the "QuenvelNode" format: 16 bytes, four 32-bit little-endian
// values. It names its source by the document serial of the window the
// transfer began in and by node id, never by a pointer or an item handle, so
// a buffer from another process or a stale drag can only name nothing.
//
// Serials and ids repeat between processes (every run counts from 1), so the
// fourth value, which only this process gives meaning to, carries a random
// token drawn once per process: a record another running program offers
// (another user's, another display's) never matches a node here by chance.
#pragma once

#include <cstddef>
#include <cstdint>

class Database;
class DocManager;
class Node;

struct NodeTransfer {
  // The format's name on the clipboard and in drags.
  static constexpr const char* formatName = "QuenvelNode";
  static constexpr size_t byteSize = 16;
  enum Kind : uint32_t { kindNode = 0, kindGroup = 1 };

  // Serial of the document shown by the window the transfer began in; 0 (no
  // document has it) in an empty record.
  uint32_t sourceDocument = 0;
  uint32_t kind = kindNode;
  uint32_t nodeId = 0;
  // The fourth value of the layout: the token of the process that made the
  // record (never an item handle; the receiver finds the item by node id).
  uint32_t item = 0;

  // Records of this process: its token in the fourth value.
  static NodeTransfer node(int32_t documentSerial, int32_t nodeId);
  static NodeTransfer group(int32_t documentSerial, int32_t nodeId);
  // This process's token: random, never 0, the same for the whole run.
  static uint32_t processToken();

  // The 16 bytes, little-endian whatever the machine.
  void writeTo(void* buffer) const;
  // The record in `buffer`; a buffer shorter than 16 bytes (or null) gives an
  // empty record, and bytes past the 16th are ignored. The item value read is
  // kept but never used to reach anything.
  static NodeTransfer readFrom(const void* buffer, size_t length);

  bool isEmpty() const { return sourceDocument == 0; }
  bool operator==(const NodeTransfer&) const = default;
};

// What a record names in this process.
struct TransferSource {
  Database* document = nullptr;  // null: the record names nothing open
  Node* node = nullptr;          // the record's node in that document
  bool sameDocument = false;     // the receiver's own document: a move
};

// Resolves the record's document and node: the receiver's own document
// `own` when its serial matches, else the open document with that serial in
// `registry` (may be null: only `own` is known). A record names nothing when
// another process made it (its token is not this process's), when its
// document is unknown or closed, or when its node is not a page of that
// document's outline (isOutlinePage: never the style sheet, a stored object
// or a page no child list reaches). Takes documentStoreLock; hold it around
// the call when the answer is used afterwards.
TransferSource resolveTransfer(const NodeTransfer& record, Database* own, const DocManager* registry);
