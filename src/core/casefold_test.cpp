#include "core/casefold.h"

#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/strutil.h"
#include "testsupport/locale.h"

namespace {

// The simple case folding as the Unicode data lists it (Debian: unicode-data).
std::map<char32_t, char32_t> unicodeSimpleFolding() {
  std::map<char32_t, char32_t> fold;
  std::ifstream file("/usr/share/unicode/CaseFolding.txt");
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string code, status, mapping;
    if (!std::getline(fields, code, ';') || !std::getline(fields, status, ';') ||
        !std::getline(fields, mapping, ';'))
      continue;
    if (status.find('C') == std::string::npos && status.find('S') == std::string::npos) continue;
    fold[char32_t(std::stoul(code, nullptr, 16))] = char32_t(std::stoul(mapping, nullptr, 16));
  }
  return fold;
}

TEST(CaseFold, EveryCodePointFoldsAsTheUnicodeDataSays) {
  std::map<char32_t, char32_t> expected = unicodeSimpleFolding();
  ASSERT_GT(expected.size(), 1400u) << "CaseFolding.txt of the package unicode-data is missing";
  size_t wrong = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    auto it = expected.find(c);
    char32_t want = it == expected.end() ? c : it->second;
    if (foldCase(c) != want && ++wrong <= 10) ADD_FAILURE() << std::hex << "U+" << unsigned(c);
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(CaseFold, VariantsAreEveryCodePointOfOneFold) {
  EXPECT_EQ(caseVariants(U'k'), (std::vector<char32_t>{U'K', U'k', 0x212A}));    // Kelvin sign
  EXPECT_EQ(caseVariants(U'S'), (std::vector<char32_t>{U'S', U's', 0x17F}));     // long s
  EXPECT_EQ(caseVariants(0x3C2), (std::vector<char32_t>{0x3A3, 0x3C2, 0x3C3}));  // sigma, final sigma
  EXPECT_EQ(caseVariants(U'1'), (std::vector<char32_t>{U'1'}));
}

TEST(Utf8Finder, FindsByBytesWithAndWithoutCase) {
  struct Case {
    const char* pattern;
    std::string text;
    bool caseSensitive;
    size_t from;
    long begin, end;  // -1: not found
  } cases[] = {
      {"hello", "Hello hello", true, 0, 6, 11},
      {"HELLO", "Hello hello", false, 1, 6, 11},
      {"\xC3\x84", "x\xC3\xA4y", false, 0, 1, 3},   // Ä finds ä
      {"\xC3\xA4", "x\xC3\x84y", true, 0, -1, -1},  // but only without case
      {"kelvin",
       "0 \xE2\x84\xAA"
       "ELVIN",
       false, 0, 2, 10},  // Kelvin sign: 3 bytes for 1
      {"\xE1\xBA\x9E",
       "Stra\xC3\x9F"
       "e",
       false, 0, 4, 6},                                                               // capital sharp s
      {"\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3",                    // ΣΊΣΥΦΟΣ
       "\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x82", false, 0, 0, 14},  // σίσυφος
      {"b",
       "a\xFF\xC3"
       "b",
       false, 0, 3, 4},  // invalid bytes are skipped whole
      {"a\xEF\xBF\xBD"
       "b",
       "A\xFF"
       "B",
       false, 0, 0, 3},  // and read as U+FFFD
      {"ab", "xaxab", false, 0, 3, 5},
      {"ab", "ab", false, 1, -1, -1},
      {"", "abc", false, 0, -1, -1},
      {"abcd", "abc", false, 0, -1, -1},
  };
  inEveryLocale([&] {
    for (const Case& c : cases) {
      Utf8Finder finder(wxString::FromUTF8(c.pattern), c.caseSensitive);
      size_t begin = 0, end = 0;
      bool found = finder.find(c.text, c.from, begin, end);
      EXPECT_EQ(found, c.begin >= 0) << c.pattern << " in " << c.text;
      if (found && c.begin >= 0) {
        EXPECT_EQ(long(begin), c.begin) << c.pattern << " in " << c.text;
        EXPECT_EQ(long(end), c.end) << c.pattern << " in " << c.text;
      }
    }
    // The wide-text search folds the same way.
    EXPECT_EQ(findText(wxString::FromUTF8("\xC3\x89t\xC3\xA9 I"), wxString::FromUTF8("\xC3\xA9T\xC3\x89 i"),
                       0, false),
              0);
  });
}

}  // namespace
