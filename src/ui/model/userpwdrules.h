// The saved-login dialogs' decisions, without a window: which stored login
// the save dialog puts into a captured form's lists, how passwords are shown,
// the domain column of the login list, and the password settings dialog's
// field states and the outcome of its OK.
#pragma once

#include <vector>

#include <wx/string.h>

// ---- the save dialog

// True when the form's first user value or first password value is empty
// (the list holding it not being empty): the stored login of the key is then
// put into the lists.
bool wantsKnownLogin(const std::vector<wxString>& userValues, const std::vector<wxString>& pwdValues);

// Puts a stored login into the captured lists: when both stored references
// occur among the field references, the value at the user field's place
// becomes the stored user name and the value at the password field's place
// the stored password; true then, and the lists are left alone otherwise.
bool placeKnownLogin(const std::vector<wxString>& userFieldIds, std::vector<wxString>& userValues,
                     const std::vector<wxString>& pwdFieldIds, std::vector<wxString>& pwdValues,
                     const wxString& storedUserId, const wxString& storedUser, const wxString& storedPwdId,
                     const wxString& storedPwd);

// A password as the dialogs show it hidden: one '*' per character.
wxString maskedPassword(const wxString& password);

// What the login list shows for a hidden password.
inline const wxString hiddenPasswordText = "---";

// The domain column of the login list for the hosts in list order: a host
// equal to the one of the row before is shown empty.
std::vector<wxString> shownDomains(const std::vector<wxString>& hosts);

// "usrpwd.RememberPwds" + ": " + "usrpwd.Yes" or "usrpwd.No", from the text table.
wxString rememberStatusText(bool remember);

// ---- the password settings dialog

enum UserPwdMode : int {
  kMasterPwdKeep = 0,    // no password change
  kMasterPwdChange = 1,  // change the master password
  kMasterPwdSet = 2,     // set a first master password
  kMasterPwdRemove = 3,  // remove the master password
};

// The dialog's fields as the user sees them after each step.
struct UserPwdFields {
  int mode = kMasterPwdKeep;
  bool panel = false, current = false, fresh = false, repeat = false;  // enabled
  bool changeButton = false;                                           // enabled
  bool masterCheck = true;                                             // enabled
  const char* changeKey = "usrpwd.Chg";                                // the change button's text
  enum Focus { noFocus, currentFocus, newFocus } focus = noFocus;
};

// As the dialog is built: every field off, the change button only with a
// master password.
UserPwdFields initialUserPwdFields(bool hadMasterPwd);
// After the change button: change mode on (the fields on, the check box
// off, "usrpwd.NoChg") or, when the panel was on, back off again.
UserPwdFields afterChangeClicked(UserPwdFields fields);
// After the master-password check box was set or cleared.
UserPwdFields afterMasterPwdChecked(UserPwdFields fields, bool checked, bool hadMasterPwd);

// What OK does with the three password fields.
struct MasterPwdOutcome {
  const char* errorKey = nullptr;  // the message shown (the dialog stays open); null: accepted
  bool change = false;             // Settings::changeMasterPwd(oldPwd, newPwd) is to be called
  wxString oldPwd, newPwd;
};
// The outcome of OK in `mode`; `currentMatches` tells whether the hash of
// the current-password field equals the stored hash (modes 1 and 3). In
// mode 1 a wrong current password is reported before any other error.
MasterPwdOutcome judgeMasterPwdEntries(int mode, const wxString& current, const wxString& fresh,
                                       const wxString& repeat, bool currentMatches);
