// How the font pickers read size texts and build the list of face names.
#include "ui/model/fontsizes.h"

#include <gtest/gtest.h>

#include "testsupport/printto.h"

namespace {

// A lone "%" is a percent size with an empty number, and "1.5em" is kept whole as points: reading
// recognises units but does not judge numbers.
TEST(FontSizes, SizeTextsReadAsThePickerStartsWithThem) {
  struct Case {
    const char* text;
    bool percent;
    const char* number;
  } cases[] = {
      {"12pt", false, "12"},   {"150%", true, "150"}, {"12", false, "12"},
      {"12PT", false, "12PT"},  // the units are compared exactly
      {"%", true, ""},         {"", false, ""},       {"1.5em", false, "1.5em"},
  };
  for (const Case& c : cases) {
    const FontSizeText size = readFontSize(c.text);
    EXPECT_EQ(size.percent, c.percent) << c.text;
    EXPECT_EQ(size.number, c.number) << c.text;
  }
  EXPECT_EQ(fontSizeValue("150", true), "150%");
  // The unit is appended to any text, number or not.
  EXPECT_EQ(fontSizeValue("abc", false), "abcpt");
}

TEST(FontSizes, OnlyWholeDecimalsAreNumbers) {
  struct Case {
    const char* text;
    int number;
    // Kept apart from the number because the last row is all digits, yet too large for a long:
    // whole is true while the number is 0.
    bool whole;
  } cases[] = {{"12", 12, true},  {"007", 7, true}, {"abc", 0, false}, {"12.5", 0, false},
               {" 12", 0, false}, {"-3", 0, false}, {"", 0, false},    {"99999999999999999999", 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(fontSizeNumber(c.text), c.number) << c.text;
    EXPECT_EQ(isWholeDecimal(c.text), c.whole) << c.text;
  }
}

TEST(FontSizes, FaceNamesAreUniqueSortedWithTheGenericOnes) {
  // The enumerated "monospace" merges with the generic one and the second "Noto Sans" disappears.
  // Capitals sort before small letters, so the generic names end up last.
  EXPECT_EQ(fontFaceNames({"Noto Sans", "@MS Mincho", "DejaVu Sans", "Noto Sans", "monospace"}),
            (std::vector<wxString>{"DejaVu Sans", "Noto Sans", "monospace", "sans-serif", "serif"}));
}

}  // namespace
