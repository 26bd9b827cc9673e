#include "store/nodeheader.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "store/format.h"

namespace {

// The header as a plain ordered map, the model its operations must match.
std::map<int32_t, std::string> asMap(const NodeHeader& header) {
  std::map<int32_t, std::string> map;
  int32_t last = INT32_MIN;
  for (const auto& [key, value] : header) {
    EXPECT_GT(key, last) << "keys in rising order";
    last = key;
    map[key] = std::string(value);
  }
  return map;
}

}  // namespace

TEST(NodeHeader, EditsInAnyOrderMatchAnOrderedMap) {
  // Random sets, replacements and removals of a few keys, values long and
  // short (so that the bytes are packed again many times), checked against
  // a map after every step.
  std::mt19937 random(7);
  NodeHeader header;
  std::map<int32_t, std::string> model;
  for (int step = 0; step < 5000; ++step) {
    const int32_t key = int32_t(random() % 12) + 1;
    if (random() % 5 == 0) {
      EXPECT_EQ(header.erase(key), model.erase(key));
    } else {
      std::string value(random() % 3 == 0 ? random() % 3000 : random() % 20, char('a' + step % 26));
      header.set(key, value);
      model[key] = value;
    }
    ASSERT_EQ(asMap(header), model) << "step " << step;
    ASSERT_EQ(header.size(), model.size());
  }
}

TEST(NodeHeader, AValueSetFromTheHeaderItselfIsCopiedWhole) {
  // The view points into the bytes that the set grows (and may move).
  NodeHeader header{{Key::cap, std::string(5000, 'x')}, {Key::p, "1"}};
  for (int i = 0; i < 50; ++i) {
    header.set(Key::url, *header.value(Key::cap));
    header.set(Key::cap, *header.value(Key::url));
  }
  EXPECT_EQ(*header.value(Key::cap), std::string(5000, 'x'));
  EXPECT_EQ(*header.value(Key::url), std::string(5000, 'x'));
  EXPECT_EQ(*header.value(Key::p), "1");
}

TEST(NodeHeader, EqualityIsOfKeysAndValuesNotOfLayout) {
  const NodeHeader read = parseHeaderBytes("cap=a\nsz=1\ncap=b\n");
  NodeHeader built;
  built.set(Key::sz, "1");
  built.set(Key::cap, "a");
  built.set(Key::cap, "b");
  EXPECT_EQ(read, built);
  built.set(Key::sz, "2");
  EXPECT_NE(read, built);
  built.erase(Key::sz);
  EXPECT_NE(read, built);
  EXPECT_FALSE(read.value(Key::p).has_value());
  EXPECT_EQ(read.find(Key::p), read.end());
  EXPECT_EQ(read.count(Key::cap), 1u);
}
