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

// Without case the text is scanned many bytes at a time for the first bytes
// the pattern can begin with: an occurrence is found wherever it falls
// behind a decoy that begins the same way, and a lead byte in the last,
// short stretch of the text still counts.
TEST(Utf8Finder, FindsAnOccurrenceAtEveryPositionOfALongText) {
  struct Case {
    const char* pattern;
    const char* occurrence;  // how the text writes it
    const char* decoy;       // begins like the pattern, is not it
  } cases[] = {
      {"quenvel", "QuEnVeL", "qUEUE"},  // two first bytes
      {"kelvin",
       "\xE2\x84\xAA"
       "ELVIN",
       "Kelp"},                                               // three: k, K and the Kelvin sign
      {"\xCF\x83\xCE\xAF", "\xCE\xA3\xCE\x8A", "\xCF\x82x"},  // sigma's forms, two first bytes
      {"7x", "7X", "77"},                                     // one first byte
  };
  for (const Case& c : cases) {
    Utf8Finder finder(wxString::FromUTF8(c.pattern), false);
    for (size_t before = 0; before <= 40; ++before) {
      for (size_t gap : {size_t(0), size_t(3), size_t(16)}) {
        for (size_t after : {size_t(0), size_t(20)}) {
          std::string text = std::string(before, '.') + c.decoy + std::string(gap, '-');
          size_t at = text.size();
          text += c.occurrence;
          size_t occurrenceEnd = text.size();
          text += std::string(after, '.');
          size_t begin = 0, end = 0;
          std::string where = std::string(c.pattern) + " " + std::to_string(before) + " " +
                              std::to_string(gap) + " " + std::to_string(after);
          ASSERT_TRUE(finder.find(text, 0, begin, end)) << where;
          EXPECT_EQ(begin, at) << where;
          EXPECT_EQ(end, occurrenceEnd) << where;
          EXPECT_FALSE(finder.find(text, at + 1, begin, end)) << where;
        }
      }
    }
  }
}

}  // namespace
