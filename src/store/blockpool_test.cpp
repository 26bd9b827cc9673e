#include "store/blockpool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Taken {
  unsigned char* at;
  size_t asked, bytes;
  unsigned char mark;
};

// Blocks of every size, enough of them for the pool to go past its first
// slabs into chunks of its own, each filled with its own mark: no block
// overlaps another, each is aligned for any object and holds at least what
// was asked, and blocks given back are handed out again whole.
TEST(BlockPool, BlocksNeverOverlapAndComeBackWhole) {
  std::vector<Taken> taken;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < 60000; ++i) {
      size_t asked = (i * 37) % 1100;  // past the largest pooled size, too
      size_t bytes = asked;
      auto* at = static_cast<unsigned char*>(takePooledBlock(bytes));
      ASSERT_GE(bytes, asked);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % alignof(std::max_align_t), 0u) << asked;
      const auto mark = static_cast<unsigned char>(i * 7 + round);
      std::memset(at, mark, bytes);
      taken.push_back({at, asked, bytes, mark});
    }
    std::map<uintptr_t, size_t> spans;
    for (const Taken& t : taken) {
      ASSERT_TRUE(std::all_of(t.at, t.at + t.bytes, [&](unsigned char c) { return c == t.mark; }))
          << "block overwritten";
      spans[reinterpret_cast<uintptr_t>(t.at)] = t.bytes;
    }
    uintptr_t end = 0;
    for (const auto& [start, bytes] : spans) {
      ASSERT_GE(start, end) << "blocks overlap";
      end = start + bytes;
    }
    // Every other block back, with the size asked or the size it was raised to.
    std::vector<Taken> kept;
    for (size_t i = 0; i < taken.size(); ++i) {
      if (i % 2)
        givePooledBlock(taken[i].at, i % 4 == 1 ? taken[i].bytes : taken[i].asked);
      else
        kept.push_back(taken[i]);
    }
    taken = std::move(kept);
  }
  for (const Taken& t : taken) givePooledBlock(t.at, t.bytes);
}

}  // namespace
