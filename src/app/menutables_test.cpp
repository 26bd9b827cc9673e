/*
 * Checks the menu rules and the list labels without creating a window, using plain WindowState
 * records and an IniPropSimple that starts from an empty text. The rule rows use literal id
 * numbers rather than the cmd names, so a changed constant shows up as a failure. The zoom and web
 * search tests work through one settings object step by step, so the order of their set calls and
 * checks matters.
 */
#include "app/menutables.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/inipropsimple.h"

namespace {

using Menus::WindowState;

// One rule each: the state that makes it hold, the id asked, and what it decides.
struct RuleRow {
  // Printed when a check of the row fails, as the loop is the same for all rows.
  const char* what;
  // Receives a default WindowState and switches on just the flags the row is about.
  std::function<void(WindowState&)> set;
  int id;
  // Empty means the rule must leave that part unset, which differs from false.
  std::optional<bool> enabled, checked;
};

TEST(MenuRulesTest, EachRuleFollowsItsState) {
  const std::vector<int> zoom = {50, 100, 150};
  // Some rows prove a negative: with only canCut on, copy (5032) has to answer false, so it can't
  // be tied to the cut state by mistake.
  const RuleRow rows[] = {
      {"save with a document", [](WindowState& s) { s.documentOpen = true; }, 5003, true, {}},
      {"close with a document", [](WindowState& s) { s.documentOpen = true; }, 5001, true, {}},
      {"optimise a new document", [](WindowState& s) { s.documentOpen = true; }, 1204, false, {}},
      {"optimise a document with a file",
       [](WindowState& s) { s.documentOpen = s.documentHasFile = true; },
       1204,
       true,
       {}},
      {"undo in edit mode", [](WindowState& s) { s.editMode = true; }, 5007, true, {}},
      {"replace in edit mode", [](WindowState& s) { s.editMode = true; }, 5039, true, {}},
      {"delete follows cut", [](WindowState& s) { s.canCut = true; }, 5038, true, {}},
      {"copy follows its own state", [](WindowState& s) { s.canCut = true; }, 5032, false, {}},
      {"copy", [](WindowState& s) { s.canCopy = true; }, 5032, true, {}},
      {"paste as text follows paste", [](WindowState& s) { s.canPaste = true; }, 1210, true, {}},
      {"search results once searched", [](WindowState& s) { s.searchListExists = true; }, 1266, true, {}},
      {"groups pane", [](WindowState& s) { s.groupPaneShown = true; }, 1269, {}, true},
      {"tree pane", [](WindowState& s) { s.treePaneShown = true; }, 1270, {}, true},
      {"toolbar", [](WindowState& s) { s.toolbarShown = true; }, 1272, {}, true},
      {"tabs", [](WindowState& s) { s.tabsShown = true; }, 1273, {}, true},
      {"tip line", [](WindowState& s) { s.stayOnTip = true; }, 1274, {}, true},
      {"html of an own page", [](WindowState& s) { s.ownNodePage = s.nodeIsHtml = true; }, 1299, true, true},
      {"plain text of an html page", [](WindowState& s) { s.ownNodePage = s.nodeIsHtml = true; }, 1298, true,
       false},
      {"mode of a link node", [](WindowState& s) { s.ownNodePage = s.nodeHasUrl = true; }, 1298, false, true},
      {"outliner of an html page",
       [](WindowState& s) { s.ownNodePage = s.nodeIsHtml = s.nodeOutliner = true; }, 1300, true, true},
      {"read only of an editable node", [](WindowState& s) { s.plainDocument = s.nodeEditable = true; }, 1301,
       true, false},
      {"read only without a node", [](WindowState&) {}, 1301, false, true},
      {"bookmark of a web page the tree selects",
       [](WindowState& s) { s.documentOpen = s.webPageShown = s.treeSelectsPageNode = true; },
       1306,
       true,
       {}},
      {"import of a web page", [](WindowState& s) { s.documentOpen = s.webPageShown = true; }, 2, true, {}},
      {"groups horizontal", [](WindowState& s) { s.documentOpen = s.groupsHorizontal = true; }, 1312, true,
       true},
  };
  for (const RuleRow& row : rows) {
    // A fresh state for each row, so flags set by an earlier row don't carry over.
    WindowState state;
    row.set(state);
    const Menus::ItemState got = Menus::itemState(row.id, state, zoom);
    // Comparing the optionals themselves tells true, false and unset apart. The last check of the
    // loop uses value_or(false) instead, since check-only rules leave enabled unset.
    EXPECT_EQ(got.enabled, row.enabled) << row.what;
    EXPECT_EQ(got.checked, row.checked) << row.what;
    // Nothing open and nothing shown disables each of these.
    EXPECT_FALSE(Menus::itemState(row.id, WindowState{}, zoom).enabled.value_or(false)) << row.what;
  }
}

TEST(MenuRulesTest, StatesTheRulesLeaveAlone) {
  WindowState s;
  // Bookmark keeps its state while the tree selects another node.
  s.documentOpen = s.webPageShown = true;
  // EXPECT_FALSE on an optional asks whether it is unset; a rule that answered false here would
  // fail the test.
  EXPECT_FALSE(Menus::itemState(1306, s, {}).enabled);
  // The mode items show no type without a node; Glay is read only with a document.
  EXPECT_FALSE(Menus::itemState(1299, WindowState{}, {}).checked);
  EXPECT_FALSE(Menus::itemState(1312, WindowState{}, {}).checked);
  // Ids without a rule.
  for (int id : {5002, 5000, 1271, 1311, 4}) {
    // The state still has a document and a web page, so an unset answer comes from the id and not
    // from an empty state.
    EXPECT_FALSE(Menus::itemState(id, s, {}).enabled) << id;
    EXPECT_FALSE(Menus::itemState(id, s, {}).checked) << id;
  }
  // Every id with a rule decides something.
  for (int id : Menus::updateUiIds()) {
    WindowState full;
    // Tree selection is needed because bookmark decides nothing without it. The check below asks
    // whether either optional holds a value, so a decided false counts too.
    full.documentOpen = full.ownNodePage = full.treeSelectsPageNode = true;
    const Menus::ItemState got = Menus::itemState(id, full, {100});
    EXPECT_TRUE(got.enabled || got.checked) << id;
  }
}

TEST(MenuRulesTest, TheZoomItemOfThePagesZoom) {
  const std::vector<int> zoom = {80, 100, 120};
  // 1277 is the id of the first step, so index 2 gives 1279.
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 120), 1279);
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 100), 1278);
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 110), 1277) << "no step equal: the first";
}

TEST(MenuListsTest, ZoomStepsFromTheSetting) {
  // The extra parentheses keep this from being parsed as a function declaration.
  IniPropSimple settings((wxString()));
  const std::vector<int> defaults = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
  // This first call finds no setting and stores the defaults that the next line reads back.
  EXPECT_EQ(Menus::zoomSteps(settings), defaults);
  EXPECT_EQ(settings.get("zoom"), "50,75,90,100,110,125,150,175,200,250,300") << "the defaults are stored";
  // The blank before 100 tests that pieces are trimmed.
  settings.set("zoom", "80, 100,120");
  EXPECT_EQ(Menus::zoomSteps(settings), (std::vector<int>{80, 100, 120}));
  settings.set("zoom", "x,y");
  EXPECT_EQ(Menus::zoomSteps(settings), defaults) << "no number in it";
  wxString many;
  // Builds "10,20,...,250", 25 steps and five more than fit; the twentieth is 20 * 10 = 200.
  for (int i = 1; i <= 25; ++i) many += wxString::Format("%s%d", i > 1 ? "," : "", i * 10);
  settings.set("zoom", many);
  const std::vector<int> steps = Menus::zoomSteps(settings);
  ASSERT_EQ(steps.size(), 20u) << "the range holds 20";
  EXPECT_EQ(steps.back(), 200);
}

TEST(MenuListsTest, WebSearchEnginesUpToTheFirstGap) {
  IniPropSimple settings((wxString()));
  settings.set("webSearch1", "Wiki,https://example.org/?q=%s");
  settings.set("webSearch2", "Maps");
  // Key 3 is left out, so key 4 must not be reached.
  settings.set("webSearch4", "Past the gap,x");
  EXPECT_EQ(Menus::webSearchLabels(settings), (std::vector<wxString>{"Wiki", "Maps"}));
  // Overwrites the earlier values and closes the gap, leaving the limit of 50 as the only reason
  // to stop.
  for (int n = 1; n <= 60; ++n)
    settings.set(wxString::Format("webSearch%d", n), wxString::Format("E%d,u", n));
  const std::vector<wxString> labels = Menus::webSearchLabels(settings);
  ASSERT_EQ(labels.size(), 50u);
  EXPECT_EQ(labels.back(), "E50");
}

TEST(MenuListsTest, LabelsOfFilesWindowsAndTheUpdateCheck) {
  EXPECT_EQ(Menus::fileLabel("/home/u/notes and more.vesk"), "notes and more.vesk");
  EXPECT_EQ(Menus::windowLabel("*", "New document"), "New document");
  EXPECT_EQ(Menus::windowLabel("/d/a #1.vesk", "New document"), "a #1.vesk");
  // An empty date shows as a dash.
  EXPECT_EQ(Menus::checkUpdateLabel("Check (last: %s)", ""), "Check (last: -)");
  EXPECT_EQ(Menus::checkUpdateLabel("Check (last: %s)", "2026-12-01"), "Check (last: 2026-12-01)");
  // The format's "%%" becomes one percent sign while the value's stays doubled.
  EXPECT_EQ(Menus::checkUpdateLabel("Check %s, 100%%", "50%%"), "Check 50%%, 100%")
      << "the value is not a format";
}

TEST(MenuListsTest, RangesRefuseIdsPastTheirEnd) {
  EXPECT_EQ(Menus::indexIn(1003, cmd::favouriteBase, cmd::favouriteCount), 0u);
  // The range starts at 1003 and holds 100 ids, so 1102 is the last one, index 99, and 1103 is the
  // first outside.
  EXPECT_EQ(Menus::indexIn(1102, cmd::favouriteBase, cmd::favouriteCount), 99u);
  EXPECT_FALSE(Menus::indexIn(1103, cmd::favouriteBase, cmd::favouriteCount));
  EXPECT_FALSE(Menus::indexIn(1412 + 1, cmd::windowBase, cmd::windowCount));
  // 1276 is the zoom submenu itself, one below the first step id 1277, so this tests the lower end
  // of a range.
  EXPECT_FALSE(Menus::indexIn(1276, cmd::zoomBase, cmd::zoomCount));
}

}  // namespace
