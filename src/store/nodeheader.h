// A node's properties in memory: values by key id, kept in rising key order.
//
// A header is read for every node of a document when it opens, and most are
// only looked at afterwards. So it is one block, not a tree of small pieces:
// an index of (key, where, how long) in rising key order, then the value
// bytes one after another (a header read from the file keeps its stored text
// whole and points into it). Reading a header is one block and one copy,
// whatever its number of values; the blocks come from the header pool.
//
// A value set later is appended to the bytes while they have room; when
// they have none, the block is made anew with only the live values. A view
// of a value is valid until the header next changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

class NodeHeader {
  struct Entry {
    int32_t key;
    uint32_t offset;
    uint32_t length;
  };

 public:
  using value_type = std::pair<int32_t, std::string_view>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = NodeHeader::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;
    // What `->` gives: the pair by value, held while the expression lasts.
    struct Arrow {
      value_type pair;
      const value_type* operator->() const { return &pair; }
    };

    const_iterator() = default;
    value_type operator*() const { return {entry->key, header->viewOf(*entry)}; }
    Arrow operator->() const { return {**this}; }
    const_iterator& operator++() {
      ++entry;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++entry;
      return before;
    }
    bool operator==(const const_iterator& other) const { return entry == other.entry; }
    bool operator!=(const const_iterator& other) const { return entry != other.entry; }

   private:
    friend class NodeHeader;
    const_iterator(const NodeHeader* header, const Entry* entry) : header(header), entry(entry) {}
    const NodeHeader* header = nullptr;
    const Entry* entry = nullptr;
  };
  using iterator = const_iterator;

  NodeHeader() = default;
  // The pairs in any order; a later pair of a key replaces an earlier one.
  NodeHeader(std::initializer_list<std::pair<int32_t, std::string_view>> values);
  NodeHeader(const NodeHeader& other);
  NodeHeader(NodeHeader&& other) noexcept;
  NodeHeader& operator=(const NodeHeader& other);
  NodeHeader& operator=(NodeHeader&& other) noexcept;
  ~NodeHeader();

  const_iterator begin() const { return {this, entries()}; }
  const_iterator end() const { return {this, entries() + entryCount}; }
  // The entry of the key; end() when the header has none.
  const_iterator find(int32_t key) const;
  size_t count(int32_t key) const { return find(key) == end() ? 0 : 1; }
  bool empty() const { return entryCount == 0; }
  size_t size() const { return entryCount; }

  // The key's value; nothing when the header has none.
  std::optional<std::string_view> value(int32_t key) const;
  // Gives the key this value, replacing the one it had.
  void set(int32_t key, std::string_view value);
  // Removes the key's value; 1 when there was one, else 0.
  size_t erase(int32_t key);
  void clear();

  // The same keys with the same values (however the bytes are laid out).
  bool operator==(const NodeHeader& other) const;
  bool operator!=(const NodeHeader& other) const { return !(*this == other); }

  // Reading a stored header: `text` becomes the bytes, and `place` makes
  // the key's value the bytes [offset, offset + length) of it; a key placed
  // again takes the later place. Keys placed in rising order cost no search;
  // at most `entryRoom` keys may be placed.
  static NodeHeader over(std::string_view text, size_t entryRoom);
  void place(int32_t key, size_t offset, size_t length);

 private:
  Entry* entries() const { return reinterpret_cast<Entry*>(block); }
  char* bytes() const { return block + entryRoom * sizeof(Entry); }
  std::string_view viewOf(const Entry& entry) const {
    return std::string_view(bytes() + entry.offset, entry.length);
  }
  // The first entry whose key is not below `key`.
  Entry* lowerBound(int32_t key) const;
  // A new block with room for `entries` entries and `byteRoom` bytes,
  // holding the live values packed one after another; the old one is given
  // back.
  void remake(size_t entries, size_t byteRoom);
  void release();

  char* block = nullptr;
  uint32_t blockBytes = 0;  // as the pool raised it
  uint32_t entryCount = 0;  // entries in use
  uint32_t entryRoom = 0;   // entries the block has room for
  uint32_t used = 0;        // bytes appended so far
  uint32_t byteRoom = 0;    // bytes the block has room for
  uint32_t liveBytes = 0;   // bytes that entries point at
};
