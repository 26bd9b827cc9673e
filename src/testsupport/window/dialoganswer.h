// Test support for the dialogs (header only): any modal dialog as an expected
// one of the toolkit's dialog-testing hooks (wx/testing.h), answered by a
// function of the test. It starts no application object of its own, so every
// window test program may use it.
#pragma once

#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <wx/testing.h>
#include <wx/window.h>

// A dialog of type T answered by `answer`, which may fill its boxes or press
// its buttons first and returns the code the dialog ends with.
template <class T>
class DialogAnswer : public wxExpectModalBase<T, DialogAnswer<T>> {
 public:
  explicit DialogAnswer(std::function<int(T*)> answer) : answer(std::move(answer)) {}

 protected:
  int OnInvoked(T* dialog) const override { return answer(dialog); }

 private:
  std::function<int(T*)> answer;
};

// Presses the button with that id inside `window` the way a click does, so
// that the dialog's own handler runs. A missing button fails the test; the
// command then goes to the window itself, as a dialog's accelerator sends it.
inline void pressButton(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  if (!button) ADD_FAILURE() << "no button with the id " << id;
  wxWindow* target = button ? button : window;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(click);
}
