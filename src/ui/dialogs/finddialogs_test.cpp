#include "ui/dialogs/finddialogs.h"

#include "core/textformat.h"
#include "testsupport/window/messagebox.h"

namespace {

// Every test starts as the first dialog of a run does: empty histories,
// the case box clear, the whole document as the range.
class FindDialogs : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    FindHistory::findHistory.clear();
    FindHistory::replaceHistory.clear();
    FindHistory::matchCase = false;
    FindHistory::searchRange = kRangeDocument;
  }
  static std::vector<wxString> choices(wxComboBox* combo) {
    std::vector<wxString> out;
    for (unsigned i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetString(i));
    return out;
  }
};

TEST_F(FindDialogs, FindRemembersWhatOkConfirms) {
  FindDialog first(nullptr, -1, true);
  EXPECT_EQ(first.GetTitle(), constantText("s.Title"));
  EXPECT_EQ(first.rangeBox->GetSelection(), kRangeDocument) << "the first find searches the document";
  EXPECT_FALSE(first.caseBox->GetValue());
  EXPECT_TRUE(first.rangeBox->IsEnabled());
  ASSERT_EQ(first.rangeBox->GetCount(), 4u);
  const char* rangeKeys[] = {"sch.Node", "sch.Doc", "sch.Group", "sch.Family"};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(first.rangeBox->GetString(i), constantText(rangeKeys[i]));
  EXPECT_EQ(first.searchCombo->GetId(), 1);
  EXPECT_GE(first.searchCombo->GetSize().x, 200);
  EXPECT_EQ(guitest::runModal(first,
                              [&] {
                                first.searchCombo->SetValue("Apple");
                                first.caseBox->SetValue(true);
                                first.rangeBox->SetSelection(kRangeFamily);
                                guitest::clickButton(&first, 5100);
                              }),
            5100);
  EXPECT_EQ(first.getFindText(), "Apple");
  EXPECT_EQ(FindHistory::findHistory, std::vector<wxString>{"Apple"});
  EXPECT_TRUE(FindHistory::matchCase);
  EXPECT_EQ(FindHistory::searchRange, kRangeFamily);

  // The next dialog offers the text and starts where the last one ended.
  FindDialog second(nullptr, -1, true);
  EXPECT_EQ(choices(second.searchCombo), std::vector<wxString>{"Apple"});
  EXPECT_EQ(second.searchCombo->GetValue(), "") << "the box starts empty";
  EXPECT_TRUE(second.caseBox->GetValue());
  EXPECT_EQ(second.rangeBox->GetSelection(), kRangeFamily);
  EXPECT_EQ(guitest::runModal(second,
                              [&] {
                                second.searchCombo->SetValue("banana");
                                guitest::clickButton(&second, 5100);
                              }),
            5100);
  EXPECT_EQ(FindHistory::findHistory, (std::vector<wxString>{"banana", "Apple"}));
}

TEST_F(FindDialogs, CancelEscapeAndTheCloseBoxChangeNothing) {
  FindHistory::addFind("kept");
  struct Case {
    const char* name;
    std::function<void(FindDialog&)> end;
  } cases[] = {
      {"Cancel", [](FindDialog& d) { guitest::clickButton(&d, 5101); }},
      {"Esc", [](FindDialog& d) { guitest::typeKey(d.searchCombo, WXK_ESCAPE); }},
      {"close box", [](FindDialog& d) { d.Close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindDialog dialog(nullptr, -1, true);
    EXPECT_EQ(guitest::runModal(dialog,
                                [&] {
                                  dialog.searchCombo->SetValue("dropped");
                                  dialog.caseBox->SetValue(true);
                                  dialog.rangeBox->SetSelection(kRangeGroup);
                                  c.end(dialog);
                                }),
              5101);
    EXPECT_EQ(FindHistory::findHistory, std::vector<wxString>{"kept"});
    EXPECT_FALSE(FindHistory::matchCase);
    EXPECT_EQ(FindHistory::searchRange, kRangeDocument);
  }
}

TEST_F(FindDialogs, WithoutADocumentTheRangeIsThePageUntilAnotherIsChosen) {
  FindDialog closed(nullptr, -1, false);
  EXPECT_FALSE(closed.rangeBox->IsEnabled());
  EXPECT_EQ(closed.rangeBox->GetSelection(), kRangePage);
  EXPECT_EQ(FindHistory::searchRange, kRangePage) << "set at once, before any OK";
  EXPECT_EQ(guitest::runModal(closed, [&] { guitest::clickButton(&closed, 5101); }), 5101);

  FindDialog open(nullptr, -1, true);
  EXPECT_TRUE(open.rangeBox->IsEnabled());
  EXPECT_EQ(open.rangeBox->GetSelection(), kRangePage);
  EXPECT_EQ(guitest::runModal(open,
                              [&] {
                                open.rangeBox->SetSelection(kRangeGroup);
                                guitest::clickButton(&open, 5100);
                              }),
            5100);
  EXPECT_EQ(FindHistory::searchRange, kRangeGroup);
}

TEST_F(FindDialogs, ReplaceSharesTheSearchHistoryAndTheCaseBox) {
  FindHistory::addFind("from find");
  ReplaceDialog dialog(nullptr, -1);
  EXPECT_EQ(choices(dialog.searchCombo), std::vector<wxString>{"from find"});
  EXPECT_TRUE(choices(dialog.replaceCombo).empty());
  EXPECT_EQ(dialog.searchCombo->GetId(), 1);
  EXPECT_EQ(dialog.replaceCombo->GetId(), 2);
  EXPECT_EQ(guitest::runModal(dialog,
                              [&] {
                                dialog.searchCombo->SetValue("old");
                                dialog.replaceCombo->SetValue("new");
                                dialog.caseBox->SetValue(true);
                                guitest::clickButton(&dialog, 5100);
                              }),
            5100);
  EXPECT_EQ(dialog.getFindText(), "old");
  EXPECT_EQ(dialog.getReplaceText(), "new");
  EXPECT_EQ(FindHistory::findHistory, (std::vector<wxString>{"old", "from find"}));
  EXPECT_EQ(FindHistory::replaceHistory, std::vector<wxString>{"new"});
  EXPECT_TRUE(FindHistory::matchCase);
  EXPECT_EQ(FindHistory::searchRange, kRangeDocument) << "the replace dialog has no range";

  FindDialog find(nullptr, -1, true);
  EXPECT_EQ(choices(find.searchCombo), (std::vector<wxString>{"old", "from find"}));
  EXPECT_TRUE(find.caseBox->GetValue());
  ReplaceDialog again(nullptr, -1);
  EXPECT_EQ(choices(again.replaceCombo), std::vector<wxString>{"new"});
  EXPECT_EQ(guitest::runModal(again,
                              [&] {
                                again.replaceCombo->SetValue("dropped");
                                guitest::typeKey(again.replaceCombo, WXK_ESCAPE);
                              }),
            5101);
  EXPECT_EQ(FindHistory::replaceHistory, std::vector<wxString>{"new"});
}

TEST_F(FindDialogs, TheReplaceQuestionEndsWithTheCodeOfEachAnswer) {
  struct Case {
    const char* name;
    int button;  // 0: Esc; -1: the close box
    int result;
  } cases[] = {{"Yes", 5103, 5103},  {"No", 5104, 5104}, {"Last", 3, 3},         {"Go", 4, 4},
               {"Quit", 5101, 5101}, {"Esc", 0, 5101},   {"close box", -1, 5101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplaceActionDialog question(nullptr, -1, "apple", "pear");
    EXPECT_EQ(guitest::runModal(question,
                                [&] {
                                  if (c.button > 0)
                                    guitest::clickButton(&question, c.button);
                                  else if (c.button == 0)
                                    guitest::typeKey(question.FindWindow(5103), WXK_ESCAPE);
                                  else
                                    question.Close();
                                }),
              c.result);
  }
}

TEST_F(FindDialogs, TheQuestionShowsBothTextsAsTheyAreAndFiveButtons) {
  // "%" signs in what the user typed are text, never placeholders.
  ReplaceActionDialog question(nullptr, -1, "50%s off", "100%d%%");
  auto* message = dynamic_cast<wxStaticText*>(question.FindWindow("staticText"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetLabel(), formatText(constantText("s.Replace"), {"50%s off", "100%d%%"}));
  EXPECT_TRUE(message->GetLabel().Contains("\"50%s off\"")) << message->GetLabel();
  EXPECT_TRUE(message->GetLabel().Contains("\"100%d%%\"")) << message->GetLabel();
  const struct {
    int id;
    const char* key;
  } buttons[] = {{5103, "s.Yes"}, {5104, "s.No"}, {3, "s.Last"}, {4, "s.Go"}, {5101, "s.Quit"}};
  int lastX = -1;
  for (const auto& b : buttons) {
    auto* button = dynamic_cast<wxButton*>(question.FindWindow(b.id));
    ASSERT_NE(button, nullptr) << b.id;
    EXPECT_EQ(button->GetLabel(), constantText(b.key));
    EXPECT_GT(button->GetPosition().x, lastX) << "in the row's order";
    lastX = button->GetPosition().x;
  }
  EXPECT_EQ(question.GetDefaultItem(), nullptr) << "no button is the default";
}

}  // namespace
