// Test support for the dialogs (header only): the message box as an expected
// modal dialog of the toolkit's dialog-testing hooks (wx/testing.h), which
// records the message it was shown with and answers with a code.
#pragma once

#include <wx/testing.h>

#include "testsupport/window/guitest.h"
#include "ui/dialogs/messagebox.h"

template <>
class wxExpectModal<MyMessage> : public wxExpectModalBase<MyMessage> {
 public:
  explicit wxExpectModal(int answer, wxString* shownText = nullptr, long* shownButtons = nullptr)
      : answer(answer), shownText(shownText), shownButtons(shownButtons) {}

 protected:
  int OnInvoked(MyMessage* box) const override {
    if (shownText) *shownText = static_cast<wxStaticText*>(box->FindWindow("staticText"))->GetLabel();
    if (shownButtons) {
      *shownButtons = 0;
      for (long flag : {kStyleOk, kStyleYes, kStyleSaveAll, kStyleNo, kStyleCancel})
        for (const StandardButton& b : standardButtonsFor(flag))
          if (box->FindWindow(b.id)) *shownButtons |= flag;
    }
    return answer;
  }

 private:
  int answer;
  wxString* shownText;
  long* shownButtons;
};
