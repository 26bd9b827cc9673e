// Test support for the saved-login dialogs (header only): expectations of
// the toolkit's dialog-testing hooks (wx/testing.h) that answer the
// master-password prompt and the save-login dialog as a user does, through
// their fields and their OK button, and tell what the dialog showed.
#pragma once

#include <functional>

#include <wx/testing.h>

#include "testsupport/window/dialoganswer.h"
#include "ui/dialogs/userpwddialogs.h"
#include "ui/model/dialoglayout.h"

namespace logintest {

// The code the dialog ended with after OK: 4 when it accepted, else 16 (a
// user who then gives up).
inline int endedWith(wxDialog* dialog) {
  return dialog->GetReturnCode() == kResultOk ? kResultOk : kResultCancel;
}

}  // namespace logintest

// Types the password and presses OK (a wrong one leaves the prompt open,
// and the expectation then cancels it); 16 without pressing anything when
// `cancel` is set.
template <>
class wxExpectModal<EnterPasswordDialog> : public wxExpectModalBase<EnterPasswordDialog> {
 public:
  explicit wxExpectModal(const wxString& password, bool cancel = false)
      : password(password), cancel(cancel) {}

 protected:
  int OnInvoked(EnterPasswordDialog* dialog) const override {
    if (cancel) return kResultCancel;
    dialog->passwordField->SetValue(password);
    pressButton(dialog, kIdOk);
    return logintest::endedWith(dialog);
  }

 private:
  wxString password;
  bool cancel;
};

// Lets `inspect` read the dialog as shown, chooses the user and password
// entries (-1 keeps the first) and presses OK.
template <>
class wxExpectModal<SaveUserPwdDialog> : public wxExpectModalBase<SaveUserPwdDialog> {
 public:
  explicit wxExpectModal(int userEntry = -1, int pwdEntry = -1,
                         std::function<void(SaveUserPwdDialog*)> inspect = nullptr)
      : userEntry(userEntry), pwdEntry(pwdEntry), inspect(std::move(inspect)) {}

 protected:
  int OnInvoked(SaveUserPwdDialog* dialog) const override {
    if (inspect) inspect(dialog);
    if (userEntry >= 0) dialog->userChoice->SetSelection(userEntry);
    if (pwdEntry >= 0) dialog->pwdChoice->SetSelection(pwdEntry);
    pressButton(dialog, kIdOk);
    return logintest::endedWith(dialog);
  }

 private:
  int userEntry, pwdEntry;
  std::function<void(SaveUserPwdDialog*)> inspect;
};
