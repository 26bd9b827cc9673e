// The plain texts kept between searches: what matches an entry, and the limit.
#include "store/plaintextcache.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainTextCache, AnEntryServesOnlyItsBodyVersionAndKind) {
  PlainTextCache cache;
  std::string text = "page text";
  const std::string* kept = cache.keep(7, 41, 2, text);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, "page text");
  EXPECT_EQ(cache.find(7, 41, 2), kept);
  EXPECT_EQ(cache.find(7, 42, 2), nullptr);  // the body changed
  EXPECT_EQ(cache.find(7, 41, 3), nullptr);  // read another way (an outline page now)
  EXPECT_EQ(cache.find(8, 41, 2), nullptr);
  cache.drop(7);
  EXPECT_EQ(cache.find(7, 41, 2), nullptr);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(PlainTextCache, TextsBeyondTheLimitAreNotKeptAndReplacedOnesFreeTheirBytes) {
  std::string probe(1000, 'x');
  const size_t one = probe.capacity() + PlainTextCache::kEntryCost;
  PlainTextCache cache(2 * one + 10);
  std::string a(1000, 'a'), b(1000, 'b'), c(1000, 'c');
  ASSERT_NE(cache.keep(1, 1, 2, a), nullptr);
  ASSERT_NE(cache.keep(2, 1, 2, b), nullptr);
  EXPECT_EQ(cache.bytes(), 2 * one);
  // No room: not kept, the caller's text left alone, the kept ones stay.
  EXPECT_EQ(cache.keep(3, 1, 2, c), nullptr);
  EXPECT_EQ(c, std::string(1000, 'c'));
  EXPECT_NE(cache.find(1, 1, 2), nullptr);
  EXPECT_NE(cache.find(2, 1, 2), nullptr);
  // A new version of a kept node replaces its entry within the same room.
  std::string newer(1000, 'n');
  ASSERT_NE(cache.keep(2, 2, 2, newer), nullptr);
  EXPECT_EQ(cache.bytes(), 2 * one);
  EXPECT_EQ(cache.find(2, 1, 2), nullptr);
  cache.drop(1);
  EXPECT_NE(cache.keep(3, 1, 2, c), nullptr);
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_EQ(cache.find(3, 1, 2), nullptr);
  // A text larger than the whole limit.
  std::string huge(3 * one, 'h');
  EXPECT_EQ(cache.keep(4, 1, 2, huge), nullptr);
}

}  // namespace
