// Asks for one line of text: a prompt above a single-line box prefilled with
// a value, then OK and Cancel. Ends with 4 (OK, also Enter in the box) or 16
// (Cancel, Esc, the close box); the caller then reads getTextValue().
#pragma once

#include <wx/wx.h>

class GetTextDialog : public wxDialog {
 public:
  // Prompt and title are finished texts (the caller looks them up).
  GetTextDialog(wxWindow* parent, const wxString& prompt, const wxString& title, const wxString& value);
  // The box's current text.
  wxString getTextValue() const { return textCtrl->GetValue(); }

  wxTextCtrl* textCtrl;

 private:
  void onButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
