/*
 * Holds the texts and settings the find and replace dialogs share, and turns each answer of the
 * replace question into a step for the loop. The lists are static and outlive every dialog, while
 * a ReplaceLoop carries the state of a single run.
 */
#include "ui/model/findhistory.h"

#include <algorithm>

std::vector<wxString> FindHistory::findHistory;
std::vector<wxString> FindHistory::replaceHistory;
bool FindHistory::matchCase = false;
int32_t FindHistory::searchRange = kRangeDocument;

namespace {

void addFront(std::vector<wxString>& list, const wxString& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.insert(list.begin(), text);
}

}  // namespace

void FindHistory::addFind(const wxString& text) { addFront(findHistory, text); }

void FindHistory::addReplace(const wxString& text) { addFront(replaceHistory, text); }

ReplaceLoop::Step ReplaceLoop::answer(int code) {
  // Both flags start false, so skipping needs no assignment.
  Step step;
  switch (code) {
    case kReplaceThis: step.replace = true; break;
    case kReplaceSkip: break;
    case kReplaceLast: step.replace = step.stop = true; break;
    case kReplaceRest:
      step.replace = true;
      // Nothing sets this back to true: a new run needs a new ReplaceLoop.
      ask = false;
      break;
    default: step.stop = true;
  }
  // Stays true once set, so a later skip or quit does not hide an earlier replacement.
  replaced = replaced || step.replace;
  return step;
}

ReplaceLoop::Step ReplaceLoop::unasked() {
  replaced = true;
  return Step{true, false};
}
