// The plain texts of a document's nodes, kept between searches so that a
// search repeated over unchanged pages pays only for finding the text. An
// entry names the body it was made from (the node's body version) and how
// it was read (plain text or HTML, outline page or not); an entry that no
// longer matches its node is never used, and the owner drops it as soon as
// the body changes or the node goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class PlainTextCache {
 public:
  // The most a document keeps: the memory the texts hold (their capacity)
  // plus kEntryCost for each entry. A text that would pass it is not kept (those already kept stay:
  // a search over more text than fits still finds the same part kept on
  // every repeat, where dropping the oldest would keep nothing it reuses).
  static constexpr size_t kKeptTextLimit = size_t(128) << 20;
  static constexpr size_t kEntryCost = 64;

  explicit PlainTextCache(size_t limit = kKeptTextLimit) : limit(limit) {}

  // The text kept for node `id` made from body `version` read as `kind`;
  // null when there is none.
  const std::string* find(int32_t id, uint64_t version, uint8_t kind) const;
  // Keeps `text` for the node, in place of any older entry of it, taking the
  // bytes over; the kept text, or null (and `text` left as it was) when it
  // would pass the limit.
  const std::string* keep(int32_t id, uint64_t version, uint8_t kind, std::string& text);
  // Forgets the node's entry (its body changed, or the node was deleted).
  void drop(int32_t id);
  void clear();

  // Bytes charged against the limit.
  size_t bytes() const { return used; }

 private:
  struct Entry {
    uint64_t version;
    uint8_t kind;
    std::string text;
  };
  static size_t costOf(const std::string& text) { return text.capacity() + kEntryCost; }

  std::unordered_map<int32_t, Entry> entries;
  size_t limit;
  size_t used = 0;
};
