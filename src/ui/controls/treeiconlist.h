// The program-wide 16x16 node icons listed in "treeicons.txt" (format in
// ui/model/treeiconfile.h), served by name or index. Loaded once at start-up;
// read-only afterwards. GUI thread only.
#pragma once

#include <wx/wx.h>

#include <map>

#include <wx/imaglist.h>
#include <wx/string.h>

class TreeIconList : public wxImageList {
 public:
  // Loads the list file `fileName` of `dataFolder` (which ends in a
  // separator). A missing or unreadable file gives an empty list; image lines
  // whose file does not load are skipped without using an index.
  TreeIconList(const wxString& dataFolder, const wxString& fileName);

  // The icon of that name; the first icon for a name not in the list (an
  // invalid bitmap when the list is empty).
  wxBitmap bitmap(const wxString& name) const;
  // The index of that name; 0 when the name is not in the list.
  int indexOf(const wxString& name) const;
  // The first name, in name order, whose index is `index`; "0" when none.
  wxString nameOf(int index) const;

 private:
  std::map<wxString, int> names;
};

// The program's icon list, created by start-up and deleted at exit.
extern TreeIconList* treeIcons;
