// A colour value of the base layer: the stores and documents keep colours as
// "RRGGBB" text; windows turn an RgbColour into a toolkit colour where they
// draw (wxColour(c.red, c.green, c.blue)). The base layer links no GUI code.
#pragma once

#include <wx/string.h>

struct RgbColour {
  unsigned char red = 0, green = 0, blue = 0;
  bool valid = false;  // false: the null colour, "no colour set"

  RgbColour() = default;
  RgbColour(unsigned char r, unsigned char g, unsigned char b) : red(r), green(g), blue(b), valid(true) {}
  bool IsOk() const { return valid; }
  bool operator==(const RgbColour& o) const {
    return valid == o.valid && (!valid || (red == o.red && green == o.green && blue == o.blue));
  }
};

// Reads "RRGGBB": an empty text gives the null colour; otherwise characters
// 1-2, 3-4 and 5-6 are hex pairs (leading hex digits count, a missing pair or
// one without a hex digit gives 0); anything after the sixth is ignored.
RgbColour parseColourHex(const wxString& text);

// "%02X%02X%02X" of red, green and blue; the empty text for the null colour.
wxString colourHex(const RgbColour& colour);
