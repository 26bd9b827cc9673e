/*
 * Maps panel points to palette indexes and indexes back to rectangles. Both directions share the
 * same grid of 19-pixel cells starting at (8, 31), five rows to a column, so a change to one must
 * be made in the others.
 */
#include "ui/model/colourgrid.h"

const RgbColour colourPalette[40] = {
    // column 0 .. 7, each from row 0 (dark) to row 4 (light)
    {0, 0, 0},       {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {255, 153, 204}, {153, 51, 0},
    {255, 102, 0},   {255, 153, 0},   {255, 204, 0},   {255, 204, 153}, {51, 51, 0},     {128, 128, 0},
    {153, 204, 0},   {255, 255, 0},   {255, 255, 153}, {0, 51, 0},      {0, 128, 0},     {51, 153, 102},
    {0, 255, 0},     {204, 255, 204}, {0, 51, 102},    {0, 128, 128},   {51, 204, 204},  {0, 255, 255},
    {204, 255, 255}, {0, 0, 128},     {0, 0, 255},     {51, 102, 255},  {0, 204, 255},   {153, 204, 255},
    {51, 51, 153},   {102, 102, 153}, {128, 0, 128},   {153, 51, 102},  {204, 153, 255}, {51, 51, 51},
    {128, 128, 128}, {150, 150, 150}, {192, 192, 192}, {255, 255, 255},
};

int colourGridHitTest(int x, int y) {
  if (x < 8 || x > 153 || y < 8 || y > 142) return kColourOutside;
  if (y < 24) return kColourDefaultRow;
  if (y >= 126) return kColourMoreRow;
  // The bounds above keep the result within the palette: at most x = 153 gives column 145 / 19 = 7
  // and y = 125 gives row 94 / 19 = 4, index 39.
  return 5 * ((x - 8) / 19) + (y - 31) / 19;
}

GridRect colourSwatchRect(int index) { return {8 + 19 * (index / 5), 31 + 19 * (index % 5), 12, 12}; }

// Two pixels outside the swatch on each side: 12 + 2 + 2 = 16.
GridRect colourHoverFrame(int index) { return {6 + 19 * (index / 5), 29 + 19 * (index % 5), 16, 16}; }
