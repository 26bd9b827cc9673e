/*
 * Stores key/value pairs in one pooled block, a sorted entry index followed by the value bytes.
 * set makes sure there is room, appends the bytes and lets place index them; over instead copies a
 * whole text in and leaves the indexing to later place calls. Replaced and erased values leave
 * dead bytes behind, counted in used but not in liveBytes, until remake packs the live ones into a
 * new block. Lookups by key go through lowerBound's binary search.
 */
#include "store/nodeheader.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "store/blockpool.h"

NodeHeader::NodeHeader(std::initializer_list<std::pair<int32_t, std::string_view>> values) {
  for (const auto& [key, value] : values) set(key, value);
}

NodeHeader::NodeHeader(const NodeHeader& other) { *this = other; }

NodeHeader::NodeHeader(NodeHeader&& other) noexcept { *this = std::move(other); }

NodeHeader& NodeHeader::operator=(const NodeHeader& other) {
  if (this == &other) return *this;
  NodeHeader copy;
  // Makes room for all the live entries and bytes at once, so the sets below fit without another
  // remake; *this is untouched until the move.
  copy.remake(other.entryCount, other.liveBytes);
  for (const auto& [key, value] : other) copy.set(key, value);
  return *this = std::move(copy);
}

NodeHeader& NodeHeader::operator=(NodeHeader&& other) noexcept {
  if (this == &other) return *this;
  release();
  block = std::exchange(other.block, nullptr);
  blockBytes = std::exchange(other.blockBytes, 0);
  entryCount = std::exchange(other.entryCount, 0);
  entryRoom = std::exchange(other.entryRoom, 0);
  used = std::exchange(other.used, 0);
  byteRoom = std::exchange(other.byteRoom, 0);
  liveBytes = std::exchange(other.liveBytes, 0);
  return *this;
}

NodeHeader::~NodeHeader() { release(); }

void NodeHeader::release() {
  givePooledBlock(block, blockBytes);
  block = nullptr;
  blockBytes = entryCount = entryRoom = used = byteRoom = liveBytes = 0;
}

NodeHeader::Entry* NodeHeader::lowerBound(int32_t key) const {
  return std::lower_bound(entries(), entries() + entryCount, key,
                          [](const Entry& entry, int32_t k) { return entry.key < k; });
}

NodeHeader::const_iterator NodeHeader::find(int32_t key) const {
  const Entry* at = lowerBound(key);
  if (at == entries() + entryCount || at->key != key) return end();
  return {this, at};
}

std::optional<std::string_view> NodeHeader::value(int32_t key) const {
  const Entry* at = lowerBound(key);
  if (at == entries() + entryCount || at->key != key) return std::nullopt;
  return viewOf(*at);
}

void NodeHeader::remake(size_t slots, size_t room) {
  size_t wanted = slots * sizeof(Entry) + room;
  char* fresh = static_cast<char*>(takePooledBlock(wanted));
  // What the pool's rounding added goes to the bytes.
  const size_t freshRoom = wanted - slots * sizeof(Entry);
  auto* freshEntries = reinterpret_cast<Entry*>(fresh);
  char* freshBytes = fresh + slots * sizeof(Entry);
  uint32_t at = 0;
  // The old block is still read here, so it is released only after the loop. Offsets are
  // renumbered from 0: live lengths 3, 0 and 5 land at 0, 3 and 3.
  for (uint32_t i = 0; i < entryCount; ++i) {
    const Entry& old = entries()[i];
    if (old.length) std::memcpy(freshBytes + at, bytes() + old.offset, old.length);
    freshEntries[i] = Entry{old.key, at, old.length};
    at += old.length;
  }
  const uint32_t kept = entryCount;
  release();
  block = fresh;
  blockBytes = uint32_t(wanted);
  entryCount = kept;
  entryRoom = uint32_t(slots);
  used = liveBytes = at;
  byteRoom = uint32_t(freshRoom);
}

void NodeHeader::place(int32_t key, size_t offset, size_t length) {
  Entry* first = entries();
  const bool inOrder = entryCount == 0 || first[entryCount - 1].key < key;
  if (inOrder && entryCount == entryRoom) {
    // More keys than the reader made room for: the value goes in as a set does.
    set(key, std::string_view(bytes() + offset, length));
    return;
  }
  const Entry entry{key, uint32_t(offset), uint32_t(length)};
  liveBytes += uint32_t(length);
  if (inOrder) {
    first[entryCount++] = entry;
    return;
  }
  // The last key is not below key here, so lowerBound finds an entry and at can be read without an
  // end check.
  Entry* at = lowerBound(key);
  if (at->key == key) {
    // The new length was added above: replacing 5 bytes by 3 with 20 live gives 23, then 18.
    liveBytes -= at->length;
    *at = entry;
    return;
  }
  if (entryCount == entryRoom) {
    liveBytes -= uint32_t(length);
    set(key, std::string_view(bytes() + offset, length));
    return;
  }
  std::memmove(at + 1, at, size_t(first + entryCount - at) * sizeof(Entry));
  *at = entry;
  ++entryCount;
}

void NodeHeader::set(int32_t key, std::string_view value) {
  const Entry* at = lowerBound(key);
  const bool present = at != entries() + entryCount && at->key == key;
  const bool entryFits = present || entryCount < entryRoom;
  if (!entryFits || used + value.size() > byteRoom) {
    // `value` may be a view of this block: it is copied out first.
    const std::less<const char*> before;
    // remake gives back the block the view points into; the copy lies outside it, so the repeated
    // call skips this branch.
    if (block && !before(value.data(), block) && before(value.data(), block + blockBytes)) {
      const std::string_view view = value;
      char* copy = new char[view.size()];
      std::memcpy(copy, view.data(), view.size());
      set(key, std::string_view(copy, view.size()));
      delete[] copy;
      return;
    }
    const size_t slots = entryFits ? entryRoom : std::max<size_t>(4, size_t(entryRoom) * 2);
    // Doubling leaves room for later appends. With 32 bytes of room, 30 used, 10 live and a new
    // 5-byte value, the new room is at least max(30, 32) = 32, and used drops to 10, then rises to
    // 15.
    remake(slots, std::max<size_t>(2 * (size_t(liveBytes) + value.size()), 32));
  }
  if (!value.empty()) std::memcpy(bytes() + used, value.data(), value.size());
  const uint32_t offset = used;
  used += uint32_t(value.size());
  place(key, offset, value.size());
}

size_t NodeHeader::erase(int32_t key) {
  Entry* at = lowerBound(key);
  Entry* last = entries() + entryCount;
  if (at == last || at->key != key) return 0;
  liveBytes -= at->length;
  std::memmove(at, at + 1, size_t(last - at - 1) * sizeof(Entry));
  // Giving the block back with the last entry also discards the dead bytes.
  if (--entryCount == 0) release();
  return 1;
}

void NodeHeader::clear() { release(); }

// Both indexes are in rising key order, so comparing them position by position is enough.
bool NodeHeader::operator==(const NodeHeader& other) const {
  if (entryCount != other.entryCount) return false;
  for (uint32_t i = 0; i < entryCount; ++i)
    if (entries()[i].key != other.entries()[i].key ||
        viewOf(entries()[i]) != other.viewOf(other.entries()[i]))
      return false;
  return true;
}

NodeHeader NodeHeader::over(std::string_view text, size_t entryRoom) {
  NodeHeader header;
  header.remake(entryRoom, text.size());
  if (!text.empty()) std::memcpy(header.bytes(), text.data(), text.size());
  // The whole text counts as used, so later sets append after it; liveBytes stays 0 until place
  // adds each length.
  header.used = uint32_t(text.size());
  return header;
}
