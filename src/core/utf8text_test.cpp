#include "core/utf8text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, ValidityAgreesWithTheStrictDecoding) {
  const std::string cases[] = {
      "",
      "plain",
      "Grüße 日本 \xF0\x9F\x98\x80",
      "\xC3\x28",
      "\xC0\x80",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "ab\xE6\x97",
      "\x80",
      std::string("a\0b", 3),
  };
  for (const std::string& c : cases) {
    wxString decoded;
    EXPECT_EQ(isValidUtf8(c.data(), c.size()), decodeUtf8Strict(c.data(), c.size(), decoded)) << c;
  }
  EXPECT_TRUE(isValidUtf8("Grüße", 7));
  EXPECT_FALSE(isValidUtf8("\xC3\x28", 2));
}

}  // namespace
