// Test support for the dialogs (header only): the message box as an expected
// modal dialog of the toolkit's dialog-testing hooks (wx/testing.h), which
// records the message it was shown with and answers with a code. It starts no
// application object of its own, so the programs with a main window of their
// own (the WebKit ones) use it as well.
#pragma once

#include <wx/stattext.h>
#include <wx/testing.h>

#include "ui/dialogs/messagebox.h"

template <>
class wxExpectModal<MyMessage> : public wxExpectModalBase<MyMessage> {
 public:
  explicit wxExpectModal(int answer, wxString* shownText = nullptr, long* shownButtons = nullptr,
                         wxString* shownCaption = nullptr)
      : answer(answer), shownText(shownText), shownButtons(shownButtons), shownCaption(shownCaption) {}

 protected:
  int OnInvoked(MyMessage* box) const override {
    if (shownText) *shownText = static_cast<wxStaticText*>(box->FindWindow("staticText"))->GetLabel();
    if (shownCaption) *shownCaption = box->GetTitle();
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
  wxString* shownCaption;
};
