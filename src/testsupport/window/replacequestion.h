// Test support for the replace loop (header only): the replace question as
// an expected modal dialog of the toolkit's dialog-testing hooks
// (wx/testing.h), answered with a code as the user's button would, after an
// optional action of the test "while the question is open". One definition
// for every test program: a second specialisation in another file of the
// same program would be another class of the same name.
#pragma once

#include <functional>
#include <utility>

#include <wx/testing.h>

#include "ui/dialogs/finddialogs.h"

template <>
class wxExpectModal<ReplaceActionDialog> : public wxExpectModalBase<ReplaceActionDialog> {
 public:
  explicit wxExpectModal(int answer, std::function<void()> meanwhile = nullptr)
      : answer(answer), meanwhile(std::move(meanwhile)) {}

 protected:
  int OnInvoked(ReplaceActionDialog*) const override {
    if (meanwhile) meanwhile();
    return answer;
  }

 private:
  int answer;
  std::function<void()> meanwhile;
};
