// A toolbar's stored layout, without a window: the list of numbers kept in
// "settings.ini" under the toolbar's name and what each number places.
//   n > 0  tool n of the owner's item table (1-based)
//   0      a separator
//   n < 0  a spacer |n| pixels wide
// The list refers to table positions, so the owner's table order is part of
// the stored format.
#pragma once

#include <vector>

#include <wx/string.h>

class PropSimple;

struct ToolbarElement {
  enum Kind { Tool, Separator, Spacer } kind;
  int value;  // Tool: 0-based index into the item table; Spacer: width in pixels
};

// The layout list stored under `name`. When the key is absent or holds
// nothing, the default list is written there first (so that it is saved with
// the settings) and read back.
std::vector<int> readToolbarLayout(PropSimple& settings, const wxString& name, const int* defaultList,
                                   int defaultCount);

// The elements a layout list places, in order. A number beyond the table
// (greater than itemCount) places nothing: the table is never read past.
std::vector<ToolbarElement> toolbarElements(const std::vector<int>& layout, int itemCount);
