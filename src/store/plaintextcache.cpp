/*
 * Keeps one text per id, found only when version and kind also match, with a running total that
 * keep raises and drop lowers by the entry's cost.
 */
#include "store/plaintextcache.h"

const std::string* PlainTextCache::find(int32_t id, uint64_t version, uint8_t kind) const {
  auto it = entries.find(id);
  if (it == entries.end() || it->second.version != version || it->second.kind != kind) return nullptr;
  return &it->second.text;
}

const std::string* PlainTextCache::keep(int32_t id, uint64_t version, uint8_t kind, std::string& text) {
  // The old entry goes first, freeing its room, and stays gone if the new text is refused.
  drop(id);
  size_t cost = costOf(text);
  if (cost > limit || used > limit - cost) return nullptr;
  Entry& entry = entries[id];
  entry = Entry{version, kind, std::move(text)};
  used += cost;
  return &entry.text;
}

void PlainTextCache::drop(int32_t id) {
  auto it = entries.find(id);
  if (it == entries.end()) return;
  used -= costOf(it->second.text);
  entries.erase(it);
}

void PlainTextCache::clear() {
  entries.clear();
  used = 0;
}
