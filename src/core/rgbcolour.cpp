#include "core/rgbcolour.h"

static int hexDigit(wxUniChar c) {
  wxUniChar::value_type v = c.GetValue();
  if (v >= '0' && v <= '9') return int(v - '0');
  if (v >= 'a' && v <= 'f') return int(v - 'a' + 10);
  if (v >= 'A' && v <= 'F') return int(v - 'A' + 10);
  return -1;
}

// The number of the leading hex digits of text[from, from + 2).
static unsigned char hexPair(const wxString& text, size_t from) {
  int value = 0;
  for (size_t i = from; i < from + 2 && i < text.length(); ++i) {
    int d = hexDigit(text[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return static_cast<unsigned char>(value);
}

RgbColour parseColourHex(const wxString& text) {
  if (text.empty()) return RgbColour();
  return RgbColour(hexPair(text, 0), hexPair(text, 2), hexPair(text, 4));
}

wxString colourHex(const RgbColour& colour) {
  if (!colour.valid) return wxString();
  return wxString::Format("%02X%02X%02X", colour.red, colour.green, colour.blue);
}
