// The font face box of the page editor: a read-only combo box of every face
// name the system has (fontFaceList), also placed in the page's font toolbar.
#pragma once

#include <wx/wx.h>

#include <vector>

#include <wx/fontenum.h>

// The program's face names: filled at the first FontChoice and kept for the
// run (fontFaceNames of what the system enumerates).
extern std::vector<wxString> fontFaceList;

class FontChoice : public wxComboBox, public wxFontEnumerator {
 public:
  // A read-only combo box named "comboBox" with the names of fontFaceList.
  FontChoice(wxWindow* parent, wxWindowID id);

  // Collects the enumerated faces (the list is built from them afterwards).
  bool OnFacename(const wxString& face) override;
  bool OnFontEncoding(const wxString& face, const wxString& encoding) override;

 private:
  std::vector<wxString> enumerated;
};
