#include "ui/controls/fontchoice.h"

#include "ui/model/fontsizes.h"

std::vector<wxString> fontFaceList;

FontChoice::FontChoice(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY,
                 wxDefaultValidator, "comboBox") {
  if (fontFaceList.empty()) {
    EnumerateFacenames(wxFONTENCODING_SYSTEM, false);
    fontFaceList = fontFaceNames(enumerated);
    enumerated.clear();
  }
  wxArrayString names;
  names.reserve(fontFaceList.size());
  for (const wxString& name : fontFaceList) names.push_back(name);
  Freeze();
  Append(names);
  Thaw();
}

bool FontChoice::OnFacename(const wxString& face) {
  enumerated.push_back(face);
  return true;
}

bool FontChoice::OnFontEncoding(const wxString& face, const wxString&) {
  enumerated.push_back(face);
  return true;
}
