// The find and replace dialogs and the question the page's replace loop asks
// at each hit. They only collect what to search; their callers search. The
// find and replace dialogs end with 5100 (OK) or 5101 (Cancel, Esc, the close
// box); the question with the FindDialogResult codes of ui/model/findhistory.h.
// GUI thread only.
#pragma once

#include <wx/wx.h>

#include "ui/model/findhistory.h"

// Asks for a search text, whether letter case matters and the range
// (FindRange). The caller reads getFindText(), caseBox and searchRange after
// the dialog ended with 5100.
class FindDialog : public wxDialog, public FindHistory {
 public:
  // Without rangeEnabled (no document open) the range box is disabled and
  // the range becomes the current page.
  FindDialog(wxWindow* parent, wxWindowID id, bool rangeEnabled);
  wxString getFindText() const { return searchCombo->GetValue(); }

  wxComboBox* searchCombo;
  wxCheckBox* caseBox;
  wxRadioBox* rangeBox;

 private:
  void onOK(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// Asks for a search text, a replacement and whether letter case matters.
class ReplaceDialog : public wxDialog, public FindHistory {
 public:
  ReplaceDialog(wxWindow* parent, wxWindowID id);
  wxString getFindText() const { return searchCombo->GetValue(); }
  wxString getReplaceText() const { return replaceCombo->GetValue(); }

  wxComboBox* searchCombo;
  wxComboBox* replaceCombo;
  wxCheckBox* caseBox;

 private:
  void onOK(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};

// The question at each hit of a replace run: Yes, No, Last, Go, Quit. Made
// once per run and shown modally once per hit.
class ReplaceActionDialog : public wxDialog {
 public:
  ReplaceActionDialog(wxWindow* parent, wxWindowID id, const wxString& searchText,
                      const wxString& replacement);

 private:
  void onAnswer(wxCommandEvent& event);
  // Go ends as an OK does (4).
  void onGo(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
