#include "ui/model/passwordrules.h"

#include "core/crypt.h"

bool passwordMatches(const wxString& entry, const wxString& dbid, const wxString& storedCheck) {
  return !storedCheck.empty() && md5Hex(entry + dbid) == storedCheck;
}

namespace {

PasswordOutcome judgeNewPassword(const PasswordEntries& e) {
  if (e.password.length() < kMinPasswordLength) return PasswordOutcome::LengthError;
  if (e.password != e.confirm) return PasswordOutcome::DontMatch;
  return PasswordOutcome::Accept;
}

}  // namespace

PasswordOutcome judgePasswordEntries(int mode, const PasswordEntries& e, bool currentOk) {
  switch (mode) {
    case kPasswordNew: return judgeNewPassword(e);
    case kPasswordChange:
      if (!currentOk) return PasswordOutcome::CurrentWrong;
      if (e.password.empty())
        return e.confirm.empty() ? PasswordOutcome::AskRemove : PasswordOutcome::LengthError;
      return judgeNewPassword(e);
    default: return currentOk ? PasswordOutcome::Accept : PasswordOutcome::PasswordWrong;
  }
}

wxString passwordOutcomeMessageKey(PasswordOutcome outcome) {
  switch (outcome) {
    case PasswordOutcome::AskRemove: return "s.pwd.remove";
    case PasswordOutcome::LengthError: return "s.pwd.lengthError";
    case PasswordOutcome::DontMatch: return "s.pwd.dontMatch";
    case PasswordOutcome::CurrentWrong: return "s.pwd.curPwdError";
    case PasswordOutcome::PasswordWrong: return "s.pwd.passwordError";
    case PasswordOutcome::Accept: break;
  }
  return wxString();
}

wxString passwordHeadingKey(int mode) {
  switch (mode) {
    case kPasswordNew: return "s.pwd.new";
    case kPasswordChange: return "s.pwd.change";
    default: return "s.pwd.open";
  }
}
