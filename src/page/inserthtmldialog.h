// The raw-HTML dialog of the page editor: the user writes or edits a piece
// of HTML source that replaces the selection, pastes the clipboard's text or
// HTML into it, reads a file into it (its encoding detected), saves it as
// UTF-8, and previews it in a browser window of its own, served by the page
// server from the posted source. It ends with 4 (OK) or 16 (Cancel); the
// caller then takes getHtml(). What the user types is kept as typed; HTML
// pasted in from another program, and every preview, runs no script.
// GUI thread only.
#pragma once

#include <cstdint>

#include <wx/wx.h>

#include "page/webwindow.h"

class InsertHTMLDialog : public wxDialog {
 public:
  enum : int { kIdPreview = 1, kIdReadFile = 2, kIdSaveFile = 3, kIdPasteHtml = 4, kIdPasteText = 5 };
  // The file the read and save choosers offer first, below the data folder.
  static const char* const templateFileName;

  InsertHTMLDialog(wxWindow* parent, const wxString& html, int32_t documentSerial);

  wxString getHtml() const { return editBox->GetValue(); }

  wxTextCtrl* editBox;
  int32_t documentSerial;
  // Makes the preview windows' browser controls (tests give a recording one);
  // empty: WebKit.
  WebWindow::ControlFactory previewControl;

 private:
  void replaceSelection(const wxString& text);
  void onPreview(wxCommandEvent& event);
  void onPasteText(wxCommandEvent& event);
  void onPasteHtml(wxCommandEvent& event);
  void onReadFile(wxCommandEvent& event);
  void onSaveFile(wxCommandEvent& event);
  void onButton(wxCommandEvent& event);
  wxDECLARE_EVENT_TABLE();
};
