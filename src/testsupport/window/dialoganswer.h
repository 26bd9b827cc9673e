// Test support for the dialogs (header only): any modal dialog as an expected
// one of the toolkit's dialog-testing hooks (wx/testing.h), answered by a
// function of the test. It starts no application object of its own, so every
// window test program may use it.
#pragma once

#include <functional>
#include <utility>

#include <wx/testing.h>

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
