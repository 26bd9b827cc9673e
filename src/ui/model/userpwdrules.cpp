/*
 * Decides what the saved-login dialogs do, as functions that take the present values and return or
 * fill in the result. Two of them put a stored login into captured lists, and others make display
 * texts. For the password settings, each step maps a UserPwdFields to the next one, and the mode
 * it leaves there is what judgeMasterPwdEntries takes to accept or refuse the entries.
 */
#include "ui/model/userpwdrules.h"

#include <algorithm>

#include "core/inipropsimple.h"
#include "ui/model/passwordrules.h"

// The emptiness tests come first because indexing an empty vector is undefined. An empty value
// further down, as in {"ann", ""}, does not count.
bool wantsKnownLogin(const std::vector<wxString>& userValues, const std::vector<wxString>& pwdValues) {
  return (!userValues.empty() && userValues[0].empty()) || (!pwdValues.empty() && pwdValues[0].empty());
}

bool placeKnownLogin(const std::vector<wxString>& userFieldIds, std::vector<wxString>& userValues,
                     const std::vector<wxString>& pwdFieldIds, std::vector<wxString>& pwdValues,
                     const wxString& storedUserId, const wxString& storedUser, const wxString& storedPwdId,
                     const wxString& storedPwd) {
  const auto user = std::find(userFieldIds.begin(), userFieldIds.end(), storedUserId);
  const auto pwd = std::find(pwdFieldIds.begin(), pwdFieldIds.end(), storedPwdId);
  if (user == userFieldIds.end() || pwd == pwdFieldIds.end()) return false;
  const size_t u = size_t(user - userFieldIds.begin()), p = size_t(pwd - pwdFieldIds.begin());
  // The id and value lists are parallel but may differ in length. Both places are checked before
  // either write, so a false result leaves both lists as they were.
  if (u >= userValues.size() || p >= pwdValues.size()) return false;
  userValues[u] = storedUser;
  pwdValues[p] = storedPwd;
  return true;
}

wxString maskedPassword(const wxString& password) { return wxString('*', password.length()); }

std::vector<wxString> shownDomains(const std::vector<wxString>& hosts) {
  std::vector<wxString> shown;
  shown.reserve(hosts.size());
  for (size_t i = 0; i < hosts.size(); ++i)
    shown.push_back(i > 0 && hosts[i] == hosts[i - 1] ? "" : hosts[i]);
  return shown;
}

wxString rememberStatusText(bool remember) {
  return constantText("usrpwd.RememberPwds") + ": " + constantText(remember ? "usrpwd.Yes" : "usrpwd.No");
}

namespace {

void enableAll(UserPwdFields& f, bool panel, bool current, bool fresh, bool repeat) {
  f.panel = panel;
  f.current = current;
  f.fresh = fresh;
  f.repeat = repeat;
}

}  // namespace

UserPwdFields initialUserPwdFields(bool hadMasterPwd) {
  UserPwdFields f;
  f.changeButton = hadMasterPwd;
  return f;
}

UserPwdFields afterChangeClicked(UserPwdFields f) {
  f.focus = UserPwdFields::noFocus;
  // The panel is also on while setting or removing a password, but the change button is disabled
  // then, so an enabled button with the panel on means change mode.
  if (f.panel) {
    enableAll(f, false, false, false, false);
    f.masterCheck = true;
    f.changeKey = "usrpwd.Chg";
    f.mode = kMasterPwdKeep;
  } else {
    enableAll(f, true, true, true, true);
    f.masterCheck = false;
    f.focus = UserPwdFields::currentFocus;
    f.changeKey = "usrpwd.NoChg";
    f.mode = kMasterPwdChange;
  }
  return f;
}

UserPwdFields afterMasterPwdChecked(UserPwdFields f, bool checked, bool hadMasterPwd) {
  f.focus = UserPwdFields::noFocus;
  if (checked && !hadMasterPwd) {
    // The current-password field stays off, as there is no master password yet to confirm.
    enableAll(f, true, false, true, true);
    f.focus = UserPwdFields::newFocus;
    f.mode = kMasterPwdSet;
  } else if (checked) {
    // Takes back a pending removal, which had disabled the button.
    f.changeButton = true;
    enableAll(f, false, false, false, false);
    f.mode = kMasterPwdKeep;
  } else if (hadMasterPwd) {
    f.changeButton = false;
    enableAll(f, true, true, false, false);
    f.focus = UserPwdFields::currentFocus;
    f.mode = kMasterPwdRemove;
  } else {
    enableAll(f, false, false, false, false);
    f.mode = kMasterPwdKeep;
  }
  return f;
}

MasterPwdOutcome judgeMasterPwdEntries(int mode, const wxString& current, const wxString& fresh,
                                       const wxString& repeat, bool currentMatches) {
  MasterPwdOutcome out;
  // A mismatch is reported before a short password, so "ab" against "abc" gives "s.pwd.dontMatch".
  auto newPasswordError = [&]() -> const char* {
    if (fresh != repeat) return "s.pwd.dontMatch";
    if (fresh.length() < kMinPasswordLength) return "s.pwd.lengthError";
    return nullptr;
  };
  switch (mode) {
    case kMasterPwdChange:
      out.errorKey = currentMatches ? newPasswordError() : "s.pwd.curPwdError";
      if (!out.errorKey) out = {nullptr, true, current, fresh};
      break;
    case kMasterPwdSet:
      out.errorKey = newPasswordError();
      if (!out.errorKey) out = {nullptr, true, wxString(), fresh};
      break;
    case kMasterPwdRemove:
      if (currentMatches)
        out = {nullptr, true, current, wxString()};
      else
        out.errorKey = "s.pwd.curPwdError";
      break;
    // Keep mode, like an unknown mode, returns the default outcome: accepted, nothing to change.
    default: break;
  }
  return out;
}
