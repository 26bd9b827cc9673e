/*
 * Pins down the button row, result codes, icon choice and placement with literal numbers instead
 * of the enumerators, so a changed constant in the header fails here. No window or fixture is
 * needed, since each function's answer depends on its arguments alone.
 */
#include "ui/model/dialoglayout.h"

#include <gtest/gtest.h>

namespace {

// Reduces a row to its ids, so one comparison covers both which buttons appear and their order.
std::vector<int> idsOf(long flags) {
  std::vector<int> ids;
  for (const StandardButton& b : standardButtonsFor(flags)) ids.push_back(b.id);
  return ids;
}

TEST(StandardButtons, RowOrderIsOkYesSaveAllNoCancelWhateverTheBitOrder) {
  // 0x3e is the sum of the five button bits: 0x2, 0x4, 0x8, 0x10 and 0x20.
  EXPECT_EQ(idsOf(0x3e), (std::vector<int>{5100, 5103, 5113, 5104, 5101}));
  // 0x41a is question (0x400) with Cancel (0x10), No (0x8) and Yes (0x2).
  EXPECT_EQ(idsOf(0x41a), (std::vector<int>{5103, 5104, 5101}));  // icon bits add no button
  EXPECT_EQ(idsOf(0x14 | kStyleNoLine), (std::vector<int>{5100, 5101}));
  EXPECT_TRUE(idsOf(0x800).empty());
}

TEST(StandardButtons, LabelsBordersAndDefaults) {
  std::vector<StandardButton> row = standardButtonsFor(0x3e);
  // An assertion that ends the test, because the loop below indexes five-element arrays by the
  // row's size.
  ASSERT_EQ(row.size(), 5u);
  const char* keys[] = {"b.OK", "b.Yes", "b.SaveAll", "b.No", "b.Cancel"};
  const int borders[] = {0, 0, 5, 5, 5};
  const bool defaults[] = {true, true, false, false, false};
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_STREQ(row[i].labelKey, keys[i]);
    EXPECT_EQ(row[i].leftBorder, borders[i]);
    EXPECT_EQ(row[i].isDefault, defaults[i]);
  }
}

TEST(StandardButtons, LineUnlessNoLineBit) {
  EXPECT_TRUE(buttonRowHasLine(0x14));
  EXPECT_TRUE(buttonRowHasLine(0));
  // 0x40014 is the NoLine bit added to the OK and Cancel bits of the first check.
  EXPECT_FALSE(buttonRowHasLine(0x40014));
}

TEST(ResultForButton, FlagsForStandardButtonsIdForOthers) {
  // The last two pairs take the default branch: Save all and an unknown id come back as they are.
  const int cases[][2] = {{5100, 4}, {5101, 16}, {5103, 2}, {5104, 8}, {5113, 5113}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(resultForButton(c[0]), c[1]) << c[0];
  EXPECT_EQ(okCancelResult(5100), 4);
  EXPECT_EQ(okCancelResult(5101), 16);
  EXPECT_EQ(okCancelResult(5103), 5103);  // the shared OK/Cancel handler knows no Yes
}

TEST(MessageIconName, FirstOfInfoQuestionErrorWarningWins) {
  // 0xf00 sets all four icon bits and information wins; 0x700 lacks information, so question is
  // next. 0x4 is only the OK button and falls back to "Info.png".
  const struct {
    long style;
    const char* icon;
  } cases[] = {
      {0x104, "Warning.png"}, {0x204, "Error.png"},    {0x804, "Info.png"},  {0x40a, "Question.png"},
      {0xf00, "Info.png"},    {0x700, "Question.png"}, {0x300, "Error.png"}, {0x4, "Info.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(messageIconName(c.style), c.icon) << std::hex << c.style;
}

TEST(DialogPlace, CentredFiftyBelowTopTruncatingTowardZero) {
  EXPECT_EQ(dialogPlaceOverParent(800, 300).x, 250);
  // 501 / 2 drops the half, so an odd difference gives the same place as 500.
  EXPECT_EQ(dialogPlaceOverParent(801, 300).x, 250);
  EXPECT_EQ(dialogPlaceOverParent(300, 401).x, -50);  // -101/2 truncates to -50
  EXPECT_EQ(dialogPlaceOverParent(300, 401).y, 50);
}

TEST(DialogPlace, AWindowIsMovedAndCutDownIntoTheWorkArea) {
  // The area ends at x 1600 and y 27 + 973 = 1000.
  const ScreenRect area{0, 27, 1600, 973};  // a 1600 x 1000 screen below a 27-pixel panel
  // In the second row the window would end at 690 + 325 = 1015, so y becomes 1000 - 325 = 675. In
  // the third, x becomes 1600 - 448 = 1152. The last two rows are cut to the area's size first,
  // which leaves its top or left edge as the only possible position.
  const struct {
    const char* kind;
    ScreenRect window, placed;
  } cases[] = {
      {"inside", {100, 100, 448, 325}, {100, 100, 448, 325}},
      {"below the bottom", {1152, 690, 448, 325}, {1152, 675, 448, 325}},
      {"beyond the right", {1400, 100, 448, 325}, {1152, 100, 448, 325}},
      {"above and left", {-50, 0, 448, 325}, {0, 27, 448, 325}},
      {"higher than the area", {10, 10, 448, 2000}, {10, 27, 448, 973}},
      {"wider and higher", {-10, 5000, 3000, 3000}, {0, 27, 1600, 973}},
  };
  for (const auto& c : cases) {
    const ScreenRect placed = placeInsideArea(c.window, area);
    EXPECT_EQ(placed.x, c.placed.x) << c.kind;
    EXPECT_EQ(placed.y, c.placed.y) << c.kind;
    EXPECT_EQ(placed.width, c.placed.width) << c.kind;
    EXPECT_EQ(placed.height, c.placed.height) << c.kind;
  }
}

}  // namespace
