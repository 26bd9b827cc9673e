// The document password dialog's decisions, without a window: the check of an
// entry against the document's stored check value and what OK does in each
// mode with the fields as the user left them.
#pragma once

#include <wx/string.h>

// Dialog modes, as the main window passes them.
enum PasswordMode : int { kPasswordNew = 0, kPasswordChange = 1, kPasswordOpen = 2 };

// Shortest acceptable new password, counted in characters.
constexpr size_t kMinPasswordLength = 3;

// True when md5Hex(entry + dbid) equals `storedCheck` exactly. An empty
// stored value matches nothing.
bool passwordMatches(const wxString& entry, const wxString& dbid, const wxString& storedCheck);

// What pressing OK leads to.
enum class PasswordOutcome {
  Accept,         // the dialog ends with OK
  AskRemove,      // ask "s.pwd.remove"; Yes accepts (the password is removed)
  LengthError,    // message "s.pwd.lengthError"
  DontMatch,      // message "s.pwd.dontMatch"; both new fields emptied, focus new
  CurrentWrong,   // message "s.pwd.curPwdError"
  PasswordWrong,  // message "s.pwd.passwordError"; the password field emptied
};

struct PasswordEntries {
  wxString current;   // mode 1 only
  wxString password;  // the new password; in mode 2 the password entered
  wxString confirm;   // modes 0 and 1
};

// The outcome of OK in `mode` for these entries. `currentOk` tells whether
// the entry to be checked (mode 1: current, mode 2: password) matches the
// document; it is not consulted in mode 0.
PasswordOutcome judgePasswordEntries(int mode, const PasswordEntries& entries, bool currentOk);

// The text-table key of the message an outcome shows; empty for Accept.
wxString passwordOutcomeMessageKey(PasswordOutcome outcome);

// The heading key of a mode ("s.pwd.new", "s.pwd.change", "s.pwd.open").
wxString passwordHeadingKey(int mode);
