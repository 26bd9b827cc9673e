/*
 * Drives the diary dialog with real clicks and keys inside its modal loop and checks what the
 * tree, the node lists and the saved file show afterwards. Each test selects an item before
 * building the dialog, because the dialog takes its target at construction; the exception empties
 * the tree to have no target at all. Actions go in the function given to runModal, and most checks
 * follow once the loop has returned its code.
 */
#include "tree/creatediary.h"

#include <set>

#include "core/dateutil.h"
#include "testsupport/window/treecommands.h"
#include "ui/model/dialoglayout.h"

namespace {

using guitest::realClick;
using guitest::runModal;

// Where a radio button or check box has its box.
wxPoint box(wxWindow* w) { return wxPoint(8, w->GetSize().y / 2); }

// The node commands' outline root(a(a1(x) a2 a3) b(b1) c) in a main window
// stand-in, "a" expanded; the icon settings and the day the dialog takes
// for today, a 31st.
class CreateDiaryTest : public TreeCommandsTest {
 protected:
  // The base fixture comes first, since it builds the tree. The loop then gives each kind an icon
  // of its own, such as iconYear set to "year", so that the tests can tell the kinds apart by
  // image.
  void SetUp() override {
    TreeCommandsTest::SetUp();
    for (const char* kind : {"Year", "Month", "Day", "Sunday", "Saturday"})
      stores.settings.set(wxString("icon") + kind, wxString(kind).Lower());
  }
  // Lists the direct children only, in tree order; an item whose children are not loaded gives an
  // empty list.
  std::vector<wxString> itemTexts(const wxTreeItemId& parent) {
    std::vector<wxString> texts;
    wxTreeItemIdValue cookie;
    for (auto c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
      texts.push_back(tree->GetItemText(c));
    return texts;
  }
  // Clicks the middle of the button, so the press passes through the dialog's own event table.
  void pressOk(CreateDiary& dialog) {
    wxWindow* ok = dialog.FindWindow(kIdOk);
    realClick(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
  }

  // A 31st is the hard case for month names: February or April has no such day, so names made from
  // today's day could slip into the next month.
  ScopedGlobal<wxDateTime> today{CreateDiary::testSeamToday, wxDateTime(31, wxDateTime::Aug, 2016, 15)};
};

TEST_F(CreateDiaryTest, OpensOnTheYearWithTheTwelveMonthsAndTheRadiosSwitchTheMonthBox) {
  tree->SelectItem(item("c"));
  CreateDiary dialog(main, -1, tree, &db);
  EXPECT_EQ(dialog.GetTitle(), constantText("s.Title"));
  EXPECT_EQ(dialog.GetName(), "dialog");
  EXPECT_EQ(dialog.yearText->GetValue(), "2016");
  EXPECT_EQ(dialog.yearText->GetSize().x, 65);
  EXPECT_TRUE(dialog.annualRadio->GetValue());
  EXPECT_TRUE(dialog.sundayCheck->GetValue());
  EXPECT_TRUE(dialog.saturdayCheck->GetValue());
  EXPECT_FALSE(dialog.monthCombo->IsEnabled());
  ASSERT_EQ(dialog.monthCombo->GetCount(), 12u);
  // Twelve different names show that no month was skipped or doubled.
  std::set<wxString> distinct;
  for (unsigned m = 0; m < 12; ++m) {
    EXPECT_EQ(dialog.monthCombo->GetString(m), monthName(int(m))) << "on the 31st, month " << m;
    distinct.insert(dialog.monthCombo->GetString(m));
  }
  EXPECT_EQ(distinct.size(), 12u);
  EXPECT_EQ(dialog.monthCombo->GetSelection(), 0);

  // The states are recorded while the dialog runs and compared after it has closed, when clicks
  // could no longer change them.
  bool enabled = false, disabledAgain = false;
  int selectionAfter = -1;
  int code = runModal(dialog, [&] {
    realClick(dialog.monthlyRadio, box(dialog.monthlyRadio));
    enabled = guitest::pumpUntil([&] { return dialog.monthCombo->IsEnabled(); });
    // Moved to August first; otherwise the return to entry 0 on the annual click could not be told
    // from never having left it.
    dialog.monthCombo->SetSelection(7);
    realClick(dialog.annualRadio, box(dialog.annualRadio));
    disabledAgain = guitest::pumpUntil([&] { return !dialog.monthCombo->IsEnabled(); });
    selectionAfter = dialog.monthCombo->GetSelection();
    // Escape must end the dialog as Cancel does, and the outline below must be untouched although
    // the radios were switched.
    guitest::typeKey(dialog.yearText, WXK_ESCAPE);
  });
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(disabledAgain);
  EXPECT_EQ(selectionAfter, 0) << "the year takes the first month again";
  EXPECT_EQ(code, kResultCancel);
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1) c)");
}

// Covers the expanded case of reloadItem: the item is collapsed and expanded again within onOk, so
// the pages must be there without any further action.
TEST_F(CreateDiaryTest, MonthShowsAtOnceUnderTheExpandedItemAfterItsChildren) {
  tree->SelectItem(item("a"));
  ASSERT_TRUE(tree->IsExpanded(item("a")));
  CreateDiary dialog(main, -1, tree, &db);
  int code = runModal(dialog, [&] {
    realClick(dialog.monthlyRadio, box(dialog.monthlyRadio));
    guitest::pumpUntil([&] { return dialog.monthCombo->IsEnabled(); });
    // Entry 1 is February, which has 29 days in the leap year 2016.
    dialog.monthCombo->SetSelection(1);
    dialog.yearText->SetValue("2016");
    realClick(dialog.saturdayCheck, box(dialog.saturdayCheck));
    // Waits until the click has cleared the box, so that OK cannot be pressed while Saturday is
    // still marked.
    guitest::pumpUntil([&] { return !dialog.saturdayCheck->GetValue(); });
    pressOk(dialog);
  });
  ASSERT_EQ(code, kResultOk);
  wxTreeItemId a = item("a");
  EXPECT_EQ(tree->GetItemText(a), "February");
  EXPECT_EQ(tree->GetItemImage(a), treeIcons->indexOf("month"));
  EXPECT_TRUE(tree->IsExpanded(a));
  std::vector<wxString> texts = itemTexts(a);
  // The three old children a1, a2 and a3 stay in front, and the 29 days follow, 32 in all; day 1
  // is therefore at index 3.
  ASSERT_EQ(texts.size(), 3u + 29u) << "the new pages show without collapsing the item";
  EXPECT_EQ(texts[0], "a1");
  EXPECT_EQ(texts[2], "a3");
  EXPECT_EQ(texts[3], "01 Mon");
  EXPECT_EQ(texts.back(), "29 Mon");
  // 6 February 2016 is a Saturday, 7 February a Sunday; the Saturday box was off.
  wxTreeItemIdValue cookie;
  wxTreeItemId day = tree->GetFirstChild(a, cookie);
  // Eight steps from the first child reach index 8, which is three old children plus five days,
  // hence the sixth.
  for (int i = 0; i < 3 + 5; ++i) day = tree->GetNextChild(a, cookie);
  EXPECT_EQ(tree->GetItemText(day), "06 Sat");
  EXPECT_EQ(tree->GetItemImage(day), treeIcons->indexOf("day"));
  day = tree->GetNextChild(a, cookie);
  // The Sunday box was left on, so the next day carries the Sunday icon while the Saturday before
  // it has the plain one.
  EXPECT_EQ(tree->GetItemImage(day), treeIcons->indexOf("sunday"));
  EXPECT_EQ(main->tabNodes.back(), nodes["a"]) << "the selected item's tab shows the new caption";
  expectInvariants();
  expectSavedStructure();
}

// Covers the collapsed case: nothing is loaded by the dialog, and the item only gets its button
// and its new caption and icon.
TEST_F(CreateDiaryTest, YearOnACollapsedItemLoadsAtItsNextExpand) {
  tree->SelectItem(item("b"));
  ASSERT_FALSE(tree->IsExpanded(item("b")));
  CreateDiary dialog(main, -1, tree, &db);
  dialog.yearText->SetValue("2000");
  // The annual radio is the default, so OK alone makes the year.
  EXPECT_EQ(runModal(dialog, [&] { pressOk(dialog); }), kResultOk);
  wxTreeItemId b = item("b");
  EXPECT_EQ(tree->GetItemText(b), "2000");
  EXPECT_EQ(tree->GetItemImage(b), treeIcons->indexOf("year"));
  EXPECT_TRUE(tree->ItemHasChildren(b));
  tree->Expand(b);
  std::vector<wxString> texts = itemTexts(b);
  // The old child b1 and twelve months make 13, with January at index 1 and December at index 12.
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts[0], "b1");
  EXPECT_EQ(texts[1], monthName(0));
  EXPECT_EQ(texts[12], monthName(11));
  // The month items are still collapsed, so this also compares each one's button with the children
  // its node has.
  expectInvariants();
}

TEST_F(CreateDiaryTest, WithoutTheNodeItWasOpenedForOkCancels) {
  {
    // Nothing selected (the tree keeps its current item when it is only unselected).
    tree->DeleteAllItems();
    // With no selected node the target id stays 0, which targetItem refuses before it asks the
    // store.
    CreateDiary dialog(main, -1, tree, &db);
    EXPECT_EQ(runModal(dialog, [&] { pressOk(dialog); }), kResultCancel);
  }
  // The first case emptied the tree; without loading it again, item("c") would find nothing.
  tree->loadTree(root);
  {
    // The node goes while the dialog is open: a queued command of the modal loop may delete it.
    tree->SelectItem(item("c"));
    CreateDiary dialog(main, -1, tree, &db);
    int code = runModal(dialog, [&] {
      // Selecting "b" leaves a living node selected, so a dialog that used the current selection
      // would wrongly turn "b" into a year.
      tree->SelectItem(item("b"));
      tree->Delete(item("c"));
      // The id is taken out of the root's child list before the node itself goes, so the list
      // never names a missing node.
      db.getNode(1)->editChildren(nodes["c"]->id, ChildEdit::remove, 0);
      db.deleteNode(nodes["c"]->id);
      pressOk(dialog);
    });
    EXPECT_EQ(code, kResultCancel);
  }
  EXPECT_EQ(outline(), "root(a(a1(x) a2 a3) b(b1))");
  EXPECT_EQ(tree->GetItemText(item("b")), "b") << "the selection of the moment is not the node asked about";
}

}  // namespace
