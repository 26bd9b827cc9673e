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

TEST(Utf8Text, DecodersReplaceOrRefuseEachInvalidByte) {
  struct Case {
    std::string bytes;
    std::wstring lossy;  // strict decoding gives the same when it has no U+FFFD, else nothing
  };
  const Case cases[] = {
      {"", L""},
      {"abc", L"abc"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE6\x97\xA5 \xF0\x9F\x98\x80",
       L"Gr\u00FC\u00DFe \u65E5 \U0001F600"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"\xC3\x28", L"\uFFFD("},                           // a lead without its continuation
      {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"ab\xE6\x97", L"ab\uFFFD\uFFFD"},                  // cut short at the end
      {"\x80x\xFF", L"\uFFFDx\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeUtf8Lossy(c.bytes).ToStdWstring(), c.lossy) << testing::PrintToString(c.bytes);
    wxString strict = "left over";
    bool valid = c.lossy.find(L'\uFFFD') == std::wstring::npos;
    EXPECT_EQ(decodeUtf8Strict(c.bytes.data(), c.bytes.size(), strict), valid);
    EXPECT_EQ(strict.ToStdWstring(), valid ? c.lossy : std::wstring()) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8Text, ALongTextAndThenAShortOneDecodeWhole) {
  std::string longText;
  for (int i = 0; i < 70000; ++i) longText += "\xC3\xA4";
  wxString decoded;
  ASSERT_TRUE(decodeUtf8Strict(longText.data(), longText.size(), decoded));
  EXPECT_EQ(decoded, wxString(70000, wxUniChar(0xE4)));
  EXPECT_EQ(decodeUtf8Lossy(std::string("ab\xFF")), wxString(L"ab\uFFFD"));
  EXPECT_EQ(decodeUtf8Lossy(longText.substr(0, 6)), wxString(3, wxUniChar(0xE4)));
}

}  // namespace
