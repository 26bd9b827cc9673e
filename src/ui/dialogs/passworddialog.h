// The modal dialog in which the user gives a document's password: to open an
// enciphered document (mode 2), to set one on a document without (mode 0),
// or to change or remove it (mode 1). It checks the entries itself (rules in
// ui/model/passwordrules.h) and ends with 4 only when they are acceptable,
// else 16 (Cancel, close box). Passwords never leave it but through
// getPassword().
#pragma once

#include <wx/wx.h>

#include "ui/model/passwordrules.h"  // the modes

class Database;

class PasswordDialog : public wxDialog {
 public:
  // `document` (not owned) holds the check value "pwd" and the GUID "dbid".
  PasswordDialog(wxWindow* parent, int mode, Database* document);

  // The new password (mode 2: the password entered); after OK in mode 1 an
  // empty text means the password is to be removed.
  wxString getPassword() const { return newField->GetValue(); }
  // True when md5Hex(entry + the document's dbid) equals its "pwd" exactly.
  bool checkPassword(const wxString& entry) const;

  wxTextCtrl* currentField = nullptr;  // id 2, mode 1 only
  wxTextCtrl* newField = nullptr;      // id 0
  wxTextCtrl* confirmField = nullptr;  // id 1, not in mode 2
  int mode;
  Database* document;

 private:
  void onTextEnter(wxCommandEvent& event);
  void onOk(wxCommandEvent& event);
  void onCancel(wxCommandEvent& event);
  void showError(const wxString& key);
  wxDECLARE_EVENT_TABLE();
};
