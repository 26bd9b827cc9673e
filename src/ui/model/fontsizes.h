// What the font pickers compute without a window: the size lists, how a
// size text ("12pt", "150%", "12") reads, and the list of face names.
#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

extern const std::array<const char*, 18> fontPointSizes;
extern const std::array<const char*, 18> fontPercentSizes;

// A size text as the size picker starts with it: a last "%" means percent,
// a last "pt" points (both compared exactly), anything else a number of
// points; the number is the text without its unit.
struct FontSizeText {
  bool percent = false;
  wxString number;
};
FontSizeText readFontSize(const wxString& size);
// The picker's answer: the number followed by "pt" or "%".
wxString fontSizeValue(const wxString& number, bool percent);
// The number as a decimal integer; 0 when the text is not one.
int fontSizeNumber(const wxString& number);
// True when the whole text is a decimal integer (the font toolbar's size
// box takes nothing else).
bool isWholeDecimal(const wxString& text);

// The face names a picker lists: the enumerated faces, each once, without
// those that begin with "@", and the generic "serif", "sans-serif" and
// "monospace", sorted by code units (capitals first).
std::vector<wxString> fontFaceNames(const std::vector<wxString>& enumerated);
