// The colour popup's choices and geometry, without a window: the palette of
// 40 colours and what lies at a point of the 161 by 150 pixel panel.
#pragma once

#include "core/rgbcolour.h"

// The palette, column by column: the colour of grid column c (0-7) and row r
// (0-4, dark to light) is entry 5 * c + r. Built once, never changed.
extern const RgbColour colourPalette[40];

// What the panel point (x, y) chooses.
enum ColourHit : int { kColourOutside = -1, kColourDefaultRow = -2, kColourMoreRow = -3 };

// kColourOutside when x is not within 8 to 153 or y not within 8 to 142;
// kColourDefaultRow when y < 24; kColourMoreRow when y >= 126; otherwise the
// palette index 5 * ((x - 8) / 19) + (y - 31) / 19, divisions truncating
// toward zero (y from 24 to 30 is row 0): a whole 19-pixel cell counts.
int colourGridHitTest(int x, int y);

// A rectangle of the panel.
struct GridRect {
  int x, y, width, height;
};
constexpr int kColourPanelWidth = 161, kColourPanelHeight = 150;
constexpr GridRect kDefaultRowRect{8, 8, 145, 16}, kDefaultSwatchRect{10, 10, 12, 12};
constexpr GridRect kMoreRowRect{8, 126, 145, 16};
constexpr int kColourDefaultLabelX = 30, kColourDefaultLabelY = 10;
constexpr int kColourMoreLabelX = 18, kColourMoreLabelY = 128;
// The swatch of palette index i, and the frame that marks it under the mouse.
GridRect colourSwatchRect(int index);
GridRect colourHoverFrame(int index);
