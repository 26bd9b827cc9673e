/*
 * Splits size texts into number and unit, joins them again, and builds the sorted list of face
 * names. Reading a size does not check its number: that is left to isWholeDecimal and
 * fontSizeNumber, so text that is no number passes through readFontSize and fontSizeValue
 * unchanged.
 */
#include "ui/model/fontsizes.h"

#include <algorithm>

// The length 18 is repeated in the header and must change with it; too few entries would leave
// null pointers at the end.
const std::array<const char*, 18> fontPointSizes = {"8",  "9",  "10", "11", "12", "13", "14", "15", "16",
                                                    "18", "20", "22", "24", "26", "28", "36", "48", "72"};
const std::array<const char*, 18> fontPercentSizes = {"40",  "45",  "50",  "60",  "70",  "80",
                                                      "90",  "100", "110", "120", "130", "140",
                                                      "150", "160", "170", "200", "250", "300"};

FontSizeText readFontSize(const wxString& size) {
  FontSizeText result;
  // EndsWith stores the text before the unit only on a match, so "12PT" reaches the last branch
  // and is kept whole.
  if (size.EndsWith("%", &result.number)) {
    result.percent = true;
  } else if (!size.EndsWith("pt", &result.number)) {
    result.number = size;
  }
  return result;
}

wxString fontSizeValue(const wxString& number, bool percent) { return number + (percent ? "%" : "pt"); }

bool isWholeDecimal(const wxString& text) {
  // Without this test the loop would accept an empty text.
  if (text.empty()) return false;
  for (wxUniChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int fontSizeNumber(const wxString& number) {
  long value = 0;
  // The digit check comes first because ToLong alone would also take " 12" or "-3". The limit
  // keeps the cast to int in range; larger numbers give 0.
  if (!isWholeDecimal(number) || !number.ToLong(&value) || value > 1000000) return 0;
  return int(value);
}

std::vector<wxString> fontFaceNames(const std::vector<wxString>& enumerated) {
  std::vector<wxString> names;
  for (const wxString& name : enumerated)
    if (!name.empty() && name[0] != '@') names.push_back(name);
  for (const char* generic : {"serif", "sans-serif", "monospace"}) names.push_back(generic);
  // std::unique drops only neighbouring duplicates, so the list must be sorted first, with the
  // generic names already in it.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
