#include "core/bytebuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ByteBuffer, AssignsCopiesAndFrees) {
  ByteBuffer b;
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.length, 0);
  b.assign(std::string("a\0b", 3));
  ASSERT_EQ(b.length, 3);
  EXPECT_EQ(std::memcmp(b.data, "a\0b", 3), 0);
  b.assign("text");
  ASSERT_EQ(b.length, 4);
  EXPECT_EQ(std::memcmp(b.data, "text", 4), 0);
  const unsigned char raw[] = {1, 2, 255};
  b.assign(raw, 3);
  EXPECT_EQ(b.data[2], 255);
  b.assign("");
  EXPECT_EQ(b.length, 0);
  EXPECT_EQ(b.data, nullptr);
  b.resize(16);
  EXPECT_EQ(b.length, 16);
  ByteBuffer moved(std::move(b));
  EXPECT_EQ(moved.length, 16);
  EXPECT_EQ(b.data, nullptr);
}
