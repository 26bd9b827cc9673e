// What the find and replace dialogs remember for the run of the program
// (never saved), and what the page's confirmed replace loop does with each
// answer of its question.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The shared state of the find and replace dialogs, which inherit it; all of
// it class-wide, living for the run.
class FindHistory {
 public:
  // The search and replacement texts confirmed so far, newest first.
  static std::vector<wxString> findHistory;
  static std::vector<wxString> replaceHistory;
  // The last confirmed state of the match-case box of either dialog.
  static bool matchCase;
  // The last confirmed range of the find dialog (FindRange).
  static int32_t searchRange;

  // Puts the text in front of the list unless an equal entry (letter case
  // counts) is already there, which then keeps its place. No limit; an
  // empty text is an entry like any other.
  static void addFind(const wxString& text);
  static void addReplace(const wxString& text);
};

// The ranges of the find dialog's range box, in its order.
enum FindRange : int32_t {
  kRangePage = 0,      // the current page
  kRangeDocument = 1,  // the whole document from the root node
  kRangeGroup = 2,     // the current group's node and below
  kRangeFamily = 3,    // the tree's selected node and below
};

// Result codes of the find and replace dialogs and of the replace question.
enum FindDialogResult : int {
  kFindOk = 5100,
  kFindCancel = 5101,
  kReplaceThis = 5103,  // replace this hit, go on asking
  kReplaceSkip = 5104,  // leave this hit, go on asking
  kReplaceLast = 3,     // replace this hit and stop
  kReplaceRest = 4,     // replace this and every further hit without asking
  kReplaceQuit = 5101,  // stop (also Esc and the close box)
};

// One run of the confirmed replace loop: it starts asking; each hit found
// is either asked about (answer) or, once the rest is to be replaced,
// replaced at once (unasked). The loop also ends when no hit is left.
class ReplaceLoop {
 public:
  struct Step {
    bool replace = false;  // replace the hit just found
    bool stop = false;     // then end the loop
  };
  // Whether the next hit is to be asked about.
  bool asking() const { return ask; }
  // What to do with the hit for the question's answer; an unknown code
  // stops without replacing, as Quit does.
  Step answer(int code);
  // What to do with a hit while not asking: replace it and go on.
  Step unasked();
  // Whether some hit was replaced.
  bool replacedAny() const { return replaced; }

 private:
  bool ask = true;
  bool replaced = false;
};
