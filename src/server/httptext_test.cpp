#include "server/httptext.h"

#include <gtest/gtest.h>

#include <map>

#include "server/httprequest.h"

namespace {

TEST(DecodeQueryComponent, Table) {
  const std::pair<wxString, wxString> cases[] = {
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
      {"%C3%A9", L"\u00e9"},
      {"%c3%a9", L"\u00e9"},
      {"%C3", ""},           // truncated UTF-8
      {"%C0%AF", ""},        // overlong '/'
      {"%E0%80%AF", ""},     // overlong '/', three bytes
      {"%ED%A0%80", ""},     // a surrogate
      {"%F4%90%80%80", ""},  // above U+10FFFF
      {"%F0%9F%98%80", L"\U0001F600"},
      {L"\u0141", "A"},  // a raw character gives its low eight bits
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeQueryComponent(in), out) << in;
}

TEST(ParseQuery, PairsAndReplacements) {
  const std::pair<const char*, std::map<wxString, wxString>> cases[] = {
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
  };
  for (const auto& [query, expected] : cases) {
    HttpRequest r;
    r.parseQuery(query);
    EXPECT_EQ(r.params, expected) << query;
  }
}

TEST(AsciiLower, LeavesNonAsciiAlone) {
  EXPECT_EQ(asciiLower(L"If-Modified-Since \u0130\u00c9"), L"if-modified-since \u0130\u00c9");
}

TEST(Utf16Less, OrdersByCodeUnits) {
  Utf16Less less;
  EXPECT_TRUE(less("cache-control", "connection"));
  EXPECT_TRUE(less("content-length", "content-type"));
  EXPECT_TRUE(less("date", "date2"));
  EXPECT_FALSE(less("b", "a"));
  EXPECT_FALSE(less("a", "a"));
  // U+1F600 is D83D DE00 in UTF-16: after U+D7FF, before U+E000 (code point order differs).
  EXPECT_TRUE(less(L"\U0001F600", L"\uE000"));
  EXPECT_TRUE(less(L"\uD7FF", L"\U0001F600"));
  EXPECT_TRUE(less(L"\U0001F600", L"\U0001F601"));
}

}  // namespace
