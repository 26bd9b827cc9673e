#include "server/httptext.h"

#include <gtest/gtest.h>

#include <map>

#include "core/utf8text.h"
#include "server/httprequest.h"

namespace {

TEST(DecodeQueryComponent, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"a+b%2Bc", "a b+c"},
      {"%41", "A"},
      {"%4", "%4"},  // too short for a byte: copied
      {"%", "%"},
      {"a%", "a%"},
      {"%zz", ""},  // no hex digit gives NUL, which ends the text
      {"ab%zzcd", "ab"},
      {"%2z", "\x02"},  // digits as far as they go: 2 (not 0x20)
      {"% 4", "\x04"},  // a blank, then digits: " 4" is 4
      {"%+F", "\x0f"},  // a sign, then digits
      {"%-1%-1", ""},   // -1 is FF: not UTF-8
      {"%C3%A9", "\xc3\xa9"},
      {"%c3%a9", "\xc3\xa9"},
      {"%C3", ""},           // truncated UTF-8
      {"%C0%AF", ""},        // overlong '/'
      {"%E0%80%AF", ""},     // overlong '/', three bytes
      {"%ED%A0%80", ""},     // a surrogate
      {"%F4%90%80%80", ""},  // above U+10FFFF
      {"%F0%9F%98%80", "\xf0\x9f\x98\x80"},
      {"\xc5\x81", "A"},  // a raw character (U+0141) gives its low eight bits
      // Escapes count characters: '%' and one character after it is short.
      {"x%\xc5\x81", "x%A"},
      {"%4\xc5\x81", "\x04"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeQueryComponent(in), out) << in;
}

TEST(ParseQuery, PairsAndReplacements) {
  const std::pair<const char*, HttpFields> cases[] = {
      {"a&b=&c=1", {{"a", "true"}, {"b", ""}, {"c", "1"}}},
      {"a&&b", {{"a", "true"}, {"", "true"}, {"b", "true"}}},
      {"x=1&x=2", {{"x", "2"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"=v", {{"", "v"}}},
      {"a&", {{"a", "true"}}},
      {"q=a+b%2Bc", {{"q", "a b+c"}}},
      {"q=%4", {{"q", "%4"}}},
      {"q=%zz", {{"q", ""}}},
      {"n%3D1=v%26w", {{"n=1", "v&w"}}},
      {"", {}},
      {"a=1&b=\xff", {}},  // not UTF-8: nothing
  };
  for (const auto& [query, expected] : cases) {
    HttpRequest r;
    r.parseQuery(query);
    EXPECT_EQ(r.params, expected) << query;
  }
}

TEST(AsciiLower, LeavesNonAsciiAlone) {
  EXPECT_EQ(asciiLower("If-Modified-Since \xc4\xb0\xc3\x89"), "if-modified-since \xc4\xb0\xc3\x89");
}

TEST(LossyUtf8, EachBadByteIsOneReplacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
      {"a\xc3", "a\xef\xbf\xbd"},                                // truncated
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
      {std::string("\0\xff", 2), std::string("\0\xef\xbf\xbd", 4)},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(lossyUtf8(in), out) << in;
    // The same text as the wide decoding gives.
    EXPECT_EQ(httpText(lossyUtf8(in)), decodeUtf8Lossy(in)) << in;
  }
}

TEST(Utf16Less, OrdersByCodeUnits) {
  Utf16Less less;
  EXPECT_TRUE(less("cache-control", "connection"));
  EXPECT_TRUE(less("content-length", "content-type"));
  EXPECT_TRUE(less("date", "date2"));
  EXPECT_FALSE(less("b", "a"));
  EXPECT_FALSE(less("a", "a"));
  // U+1F600 is D83D DE00 in UTF-16: after U+D7FF, before U+E000 (code point order differs).
  EXPECT_TRUE(less("\xf0\x9f\x98\x80", "\xee\x80\x80"));
  EXPECT_FALSE(less("\xee\x80\x80", "\xf0\x9f\x98\x80"));
  EXPECT_TRUE(less("\xed\x9f\xbf", "\xf0\x9f\x98\x80"));
  EXPECT_TRUE(less("\xf0\x9f\x98\x80", "\xf0\x9f\x98\x81"));
  EXPECT_TRUE(less("x\xf0\x9f\x98\x80", "x\xee\x80\x80"));
}

}  // namespace
