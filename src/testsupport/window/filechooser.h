// Test support for the dialogs (header only): the toolkit's file chooser as
// an expected modal dialog of its dialog-testing hooks (wx/testing.h),
// answered with a path. The GTK chooser holds a path only once
// it has read the path's folder, so the answer waits for that.
#pragma once

#include <wx/filedlg.h>
#include <wx/testing.h>

#include "testsupport/window/pump.h"

// Answers a file chooser (open or save) with the path, or cancels it.
class ChooseFile : public wxExpectModalBase<wxFileDialog> {
 public:
  explicit ChooseFile(const wxString& path, int answer = wxID_OK) : path(path), answer(answer) {}

 protected:
  int OnInvoked(wxFileDialog* dialog) const override {
    if (answer != wxID_OK) return answer;
    dialog->SetPath(path);
    pumpUntil([&] { return dialog->GetPath() == path; });
    return wxID_OK;
  }

 private:
  wxString path;
  int answer;
};
