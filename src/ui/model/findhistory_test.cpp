/*
 * Covers the shared history lists and the replace loop's answers. The list tests use a fixture
 * because the lists are static and would carry entries from one test to the next; the loop tests
 * need none, as each builds its own ReplaceLoop.
 */
#include "ui/model/findhistory.h"

#include <gtest/gtest.h>

namespace {

// The class-wide lists start empty in each test and are emptied after it.
class FindHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Leaves matchCase and searchRange alone. No test here writes them, so FindHistoryStart can
  // still check their starting values.
  static void clear() {
    FindHistory::findHistory.clear();
    FindHistory::replaceHistory.clear();
  }
};

TEST_F(FindHistoryTest, ConfirmedTextsGoInFrontOnceEach) {
  // Texts are added from left to right, while the expected list reads from the front. In the
  // second row "first" is already present when it comes again, so it stays behind "second".
  struct Case {
    const char* name;
    std::vector<const char*> added;
    std::vector<const char*> expected;
  } cases[] = {
      {"newest first", {"one", "two", "three"}, {"three", "two", "one"}},
      {"a repeated text keeps its old place", {"first", "second", "first"}, {"second", "first"}},
      {"letter case makes two entries", {"Apple", "apple"}, {"apple", "Apple"}},
      {"an empty text is one entry", {"", "x", ""}, {"x", ""}},
      {"blanks count", {"a", "a "}, {"a ", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so the lists must also be emptied between rows.
    clear();
    for (const char* text : c.added) FindHistory::addFind(wxString::FromUTF8(text));
    std::vector<wxString> expected;
    for (const char* text : c.expected) expected.push_back(wxString::FromUTF8(text));
    EXPECT_EQ(FindHistory::findHistory, expected);
    EXPECT_TRUE(FindHistory::replaceHistory.empty()) << "the replacement list is its own";
  }
}

TEST_F(FindHistoryTest, ReplacementsHaveTheirOwnListAndNoLimit) {
  for (int i = 0; i < 500; ++i) FindHistory::addReplace(wxString::Format("r%d", i));
  // "r0" went in first and has been pushed to the back. Adding it again must change neither the
  // size nor its place.
  FindHistory::addReplace("r0");
  ASSERT_EQ(FindHistory::replaceHistory.size(), 500u);
  EXPECT_EQ(FindHistory::replaceHistory.front(), "r499");
  EXPECT_EQ(FindHistory::replaceHistory.back(), "r0");
  EXPECT_TRUE(FindHistory::findHistory.empty());
}

// A plain TEST, since it reads only the two settings and not the lists.
TEST(FindHistoryStart, TheFirstDialogOfARunSearchesTheDocumentWithoutCase) {
  EXPECT_FALSE(FindHistory::matchCase);
  EXPECT_EQ(FindHistory::searchRange, kRangeDocument);
}

// Each answer of the question as the loop takes it, and the rest of a run.
TEST(ReplaceLoopTest, EachAnswerReplacesAndStopsAsItSays) {
  // The code -1 stands for any unknown answer and must act like kReplaceQuit: stop and replace
  // nothing.
  struct Case {
    int code;
    bool replace, stop, asksNext;
  } cases[] = {
      {kReplaceThis, true, false, true},  {kReplaceSkip, false, false, true},
      {kReplaceLast, true, true, false},  {kReplaceRest, true, false, false},
      {kReplaceQuit, false, true, false}, {-1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh loop for each row, because both of its flags persist from one answer to the next.
    ReplaceLoop loop;
    ASSERT_TRUE(loop.asking());
    ReplaceLoop::Step step = loop.answer(c.code);
    EXPECT_EQ(step.replace, c.replace);
    EXPECT_EQ(step.stop, c.stop);
    EXPECT_EQ(loop.replacedAny(), c.replace);
    // asksNext counts only for rows that go on. After kReplaceLast or kReplaceQuit asking() still
    // returns true, since kReplaceRest alone clears it, so the loop has to obey stop first.
    if (!c.stop) {
      EXPECT_EQ(loop.asking(), c.asksNext);
    }
  }
}

TEST(ReplaceLoopTest, AfterGoEveryFurtherHitIsReplacedUnasked) {
  ReplaceLoop loop;
  loop.answer(kReplaceSkip);
  EXPECT_FALSE(loop.replacedAny()) << "a skipped hit replaces nothing";
  loop.answer(kReplaceRest);
  EXPECT_FALSE(loop.asking());
  // The hit answered with kReplaceRest was already replaced by that step; unasked() is for the
  // hits after it.
  ReplaceLoop::Step step = loop.unasked();
  EXPECT_TRUE(step.replace);
  EXPECT_FALSE(step.stop);
  EXPECT_TRUE(loop.replacedAny());
}

}  // namespace
