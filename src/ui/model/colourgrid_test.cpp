/*
 * Checks the popup's geometry and palette as pure functions and data. The hit test is tried on
 * both sides of each boundary, and the swatch rectangles are then fed back into it, so drawing and
 * clicking cannot drift apart unnoticed.
 */
#include "ui/model/colourgrid.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourGrid, HitTest) {
  struct Case {
    int x, y, expected;
  } cases[] = {
      {7, 50, kColourOutside},
      {154, 50, kColourOutside},
      {50, 7, kColourOutside},
      {50, 143, kColourOutside},
      {8, 8, kColourDefaultRow},
      {153, 23, kColourDefaultRow},
      {8, 24, 0},
      {8, 30, 0},  // y from 24 to 30 counts as row 0
      {8, 31, 0},
      {19, 42, 0},
      {20, 42, 0},
      {26, 49, 0},  // the whole 19-pixel cell
      {27, 31, 5},
      {8, 50, 1},
      {153, 125, 39},
      {8 + 19 * 7, 31 + 19 * 4, 39},
      {100, 125, 24},
      {8, 126, kColourMoreRow},
      {153, 142, kColourMoreRow},
  };
  // For (100, 125) the column is 92 / 19 = 4 and the row 94 / 19 = 4, so the index is 5 * 4 + 4 =
  // 24.
  for (const Case& c : cases) EXPECT_EQ(colourGridHitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(ColourGrid, PaletteRunsColumnByColumnFromDarkToLight) {
  struct Case {
    int column, row;
    RgbColour colour;
  } cases[] = {
      {0, 0, {0, 0, 0}},     {0, 4, {255, 153, 204}}, {1, 1, {255, 102, 0}},   {3, 2, {51, 153, 102}},
      {5, 3, {0, 204, 255}}, {6, 4, {204, 153, 255}}, {7, 2, {150, 150, 150}}, {7, 4, {255, 255, 255}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colourPalette[5 * c.column + c.row], c.colour) << c.column << "," << c.row;
  for (const RgbColour& c : colourPalette) EXPECT_TRUE(c.IsOk());
  // Each swatch and its frame lie in the cell the hit test gives for them.
  for (int i = 0; i < 40; ++i) {
    GridRect swatch = colourSwatchRect(i), frame = colourHoverFrame(i);
    EXPECT_EQ(colourGridHitTest(swatch.x, swatch.y), i);
    // Offset 11 is the last pixel of a 12-pixel swatch, so both corners must hit index i. For i =
    // 39 that corner is (152, 118), still inside the grid.
    EXPECT_EQ(colourGridHitTest(swatch.x + 11, swatch.y + 11), i);
    EXPECT_EQ(frame.x, swatch.x - 2);
    EXPECT_EQ(frame.y, swatch.y - 2);
  }
}

}  // namespace
