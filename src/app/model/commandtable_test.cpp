/*
 * Checks the command table and its list helpers as plain functions, with no window created: a test
 * builds a state record or a settings object in memory, calls the function and compares the
 * result. Ids are mostly written as numbers rather than taken from the cmd constants, so
 * renumbering a command shows up here as a failure. Menus, tools and built commands are each
 * flattened into one string of ids, which makes a missing, extra or moved entry visible in a
 * single comparison. Tests share no state, so they can run in any order.
 */
#include "app/model/commandtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/inipropsimple.h"

namespace {

using Menus::WindowState;

// One rule each: the state that makes it hold, the id asked, and what it decides.
struct RuleRow {
  const char* what;
  // Receives a default WindowState, so a row names only the flags that differ from "nothing open,
  // nothing shown".
  std::function<void(WindowState&)> set;
  int id;
  // An empty optional is itself an expectation: the rule must leave that part undecided. Deciding
  // false instead would fail the row.
  std::optional<bool> enabled, checked;
};

TEST(MenuRulesTest, EachRuleFollowsItsState) {
  // Some rows pin a combination that is easy to lose. A node with a url has its type item 1298
  // disabled and yet checked, so the type stays visible but cannot be changed. Item 1301 is
  // checked when the node is not editable, the inverse of the flag, which is why the untouched
  // state expects it checked and disabled.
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
    // A fresh state for each row keeps the flags of one row from reaching the next.
    WindowState state;
    row.set(state);
    const Menus::ItemState got = Menus::itemState(row.id, state);
    // Compares the optionals themselves, so undecided and false count as different. The row's text
    // is printed because all rows fail at the same source line.
    EXPECT_EQ(got.enabled, row.enabled) << row.what;
    EXPECT_EQ(got.checked, row.checked) << row.what;
    // Nothing open and nothing shown disables each of these.
    EXPECT_FALSE(Menus::itemState(row.id, WindowState{}).enabled.value_or(false)) << row.what;
  }
}

TEST(MenuRulesTest, StatesTheRulesLeaveAlone) {
  WindowState s;
  // Bookmark keeps its state while the tree selects another node.
  s.documentOpen = s.webPageShown = true;
  // An optional tested as a condition tells whether it holds a value, not what the value is: this
  // passes only when the rule decides nothing, and an answer of "disabled" would fail.
  EXPECT_FALSE(Menus::itemState(1306, s).enabled);
  // The mode items show no type without a node; Glay is read only with a document.
  EXPECT_FALSE(Menus::itemState(1299, WindowState{}).checked);
  EXPECT_FALSE(Menus::itemState(1312, WindowState{}).checked);
  // Ids without a rule, in the table or not.
  for (int id : {5002, 5000, 1271, 1311, 4, 1413, 9999}) {
    EXPECT_FALSE(Menus::itemState(id, s).enabled) << id;
    EXPECT_FALSE(Menus::itemState(id, s).checked) << id;
  }
  // Every id with a rule decides something.
  for (int id : Menus::updateUiIds()) {
    WindowState full;
    // These flags lift the conditions under which a rule abstains, as the bookmark rule does when
    // the tree selects another node. A new rule that abstains on some further flag needs that flag
    // set here too.
    full.documentOpen = full.ownNodePage = full.treeSelectsPageNode = true;
    const Menus::ItemState got = Menus::itemState(id, full);
    // Again presence, not value: a rule that answers false has still decided.
    EXPECT_TRUE(got.enabled || got.checked) << id;
  }
}

TEST(MenuRulesTest, TheZoomItemOfThePagesZoom) {
  const std::vector<int> zoom = {80, 100, 120};
  // The item is the base id plus the index of the step: 120 stands at index 2, so 1277 + 2 = 1279.
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 120), 1279);
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 100), 1278);
  // 110 lies between two steps but is not rounded to a neighbour; the answer falls back to the
  // base id.
  EXPECT_EQ(Menus::checkedZoomItem(zoom, 110), 1277) << "no step equal: the first";
  EXPECT_EQ(Menus::itemState(cmd::zoomMenu, WindowState{}).checked, true);
}

// The menus as the table makes them: each entry's id, "-" a separator, "+"
// after a submenu, "c" after a check and "r" after a radio item.
std::string layoutOf(int menu) {
  std::string text;
  for (const Menus::Entry& entry : Menus::menuEntries()) {
    if (entry.menu != menu) continue;
    if (!text.empty()) text += " ";
    // Separators are handled before the id is written, since their id is 0 and would otherwise
    // appear as a number.
    if (entry.kind == Menus::Kind::separator) {
      text += "-";
      continue;
    }
    text += std::to_string(entry.id);
    if (entry.kind == Menus::Kind::submenu) text += "+";
    if (entry.kind == Menus::Kind::check) text += "c";
    if (entry.kind == Menus::Kind::radio) text += "r";
  }
  return text;
}

TEST(CommandTableTest, MenusHoldTheirEntriesInOrder) {
  // Indexed by the Menu value, which works because noMenu is -1 and fileMenu therefore 0. A
  // separator may open or close a menu: the Search row ends in one, and that separator is the last
  // of its seven fixed entries.
  const char* expected[] = {
      "5002 5000 1000+ 1001+ - 5003 5004 1203 1204 1205 - 1208 1209 - 5001 - 5006",
      "5007 5008 - 5032 5031 5033 1210 5038 - 5037",
      "5035 1211 1212 1266 - 5039 -",
      "1267 1266 1264 1265 - 1268 1271 - 1269c 1270c 1272c 1273c 1274c - 1276+",
      "1299r 1298r - 1300c 1301c",
      "1302 1303 1304 - 1307 - 1306 2 - 3",
      "- 1312c 4",
      "5009 1311 1310 5014",
  };
  for (int menu = Menus::fileMenu; menu <= Menus::helpMenu; ++menu)
    EXPECT_EQ(layoutOf(menu), expected[menu]) << Menus::menuTitles()[menu];
  // The engines are rebuilt after the Search menu's fixed entries.
  size_t search = 0;
  // Each comparison adds 0 or 1. Separators count too, as they take up positions in the menu; a
  // new fixed entry in Search needs searchFixedCount raised with it.
  for (const Menus::Entry& entry : Menus::menuEntries()) search += entry.menu == Menus::searchMenu;
  EXPECT_EQ(search, size_t(Menus::searchFixedCount));
}

TEST(CommandTableTest, ToolsAreNumberedWithoutGapsAndFollowTheirRows) {
  std::string ids;
  for (const Menus::Tool& tool : Menus::mainTools())
    ids += std::to_string(tool.id) + (tool.toggle ? "t " : " ");
  // In tool-number order, with a "t" after a toggle. The string ends in a space because one is
  // added after each tool.
  EXPECT_EQ(ids,
            "5002 1002 5000 5003 5032 5031 5033 1210 1269t 1270t 5035 1213 1267 1271 1268 1264 1307 1306 ");
  std::set<int> numbers;
  for (const Menus::Command& command : Menus::commands()) {
    if (command.tool.number) {
      EXPECT_TRUE(numbers.insert(command.tool.number).second) << command.id;
    }
  }
  // Together with the next check this rules out gaps: 18 different positive numbers whose largest
  // is 18 can only be 1 to 18.
  EXPECT_EQ(numbers.size(), 18u);
  EXPECT_EQ(*numbers.rbegin(), 18);
  // 0 is accepted in a layout although it names no tool; any other number must belong to a row.
  for (int n : Menus::defaultToolbarLayout()) EXPECT_TRUE(n == 0 || numbers.count(n)) << n;
  // The order counts here and is that of the table's rows, not of the tool numbers, by which 1268
  // comes before 1264.
  EXPECT_EQ(Menus::documentToolIds(), (std::vector<int>{5003, 5031, 5033, 5035, 1264, 1268, 1306}));
}

TEST(CommandTableTest, EveryIdHasOneRowAndThePendingOnesAreTheUnbuilt) {
  std::set<int> ids;
  for (const Menus::Command& command : Menus::commands()) {
    // Walks the whole range of a row, so two ranges that overlap are caught even when their first
    // ids differ.
    for (int id = command.id; id < command.id + command.count; ++id) {
      EXPECT_TRUE(ids.insert(id).second) << "two rows hold " << id;
    }
    // Compares addresses: findCommand must return the row inside the table itself, not a copy.
    EXPECT_EQ(Menus::findCommand(command.id), &command);
  }
  std::string built;
  for (const Menus::Command& command : Menus::commands())
    if (command.built) built += std::to_string(command.id) + " ";
  // Listed in row order, with a range appearing once by its first id. Building a handler, or
  // moving a built row, means changing this string.
  EXPECT_EQ(built,
            "5002 5000 1000 1003 1001 1103 1002 5003 5004 1203 1204 1205 1208 1209 5001 5006 "
            "5007 5008 5032 5031 5033 1210 5038 5037 5035 1211 1212 1266 5039 1213 "
            "1267 1264 1265 1268 1271 1269 1270 1272 1273 1274 1276 1277 1299 1298 1300 1301 "
            "1302 1303 1304 1307 1306 2 3 1313 1312 4 5009 1311 1310 5014 ");
  // Asks for ids deep inside ranges, which a lookup by first id alone would miss. False has two
  // causes: the row is built, or, as in the last check, no row holds the id.
  EXPECT_FALSE(Menus::isPending(cmd::windowBase + 99)) << "the window list's last item";
  EXPECT_FALSE(Menus::isPending(cmd::zoomBase + 3)) << "a zoom step";
  EXPECT_FALSE(Menus::isPending(cmd::recentBase + 99));
  EXPECT_FALSE(Menus::isPending(cmd::openLocalUrl)) << "not a menu command";
}

TEST(MenuListsTest, ZoomStepsFromTheSetting) {
  // The extra parentheses matter: without them the line would declare a function instead of an
  // object.
  IniPropSimple settings((wxString()));
  const std::vector<int> defaults = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};
  // Has to run before the next check, since this call is what writes the defaults into the empty
  // settings.
  EXPECT_EQ(Menus::zoomSteps(settings), defaults);
  EXPECT_EQ(settings.get("zoom"), "50,75,90,100,110,125,150,175,200,250,300") << "the defaults are stored";
  // The blank after the first comma is deliberate: it must not spoil the number that follows.
  settings.set("zoom", "80, 100,120");
  EXPECT_EQ(Menus::zoomSteps(settings), (std::vector<int>{80, 100, 120}));
  settings.set("zoom", "x,y");
  EXPECT_EQ(Menus::zoomSteps(settings), defaults) << "no number in it";
  wxString many;
  // Builds "10,20,...,250", five steps more than are returned. The first 20 are kept, so the last
  // one is 20 * 10 = 200.
  for (int i = 1; i <= 25; ++i) many += wxString::Format("%s%d", i > 1 ? "," : "", i * 10);
  settings.set("zoom", many);
  const std::vector<int> steps = Menus::zoomSteps(settings);
  // ASSERT rather than EXPECT, so that back() is not reached on a list of the wrong size, which
  // might be empty.
  ASSERT_EQ(steps.size(), 20u) << "the range holds 20";
  EXPECT_EQ(steps.back(), 200);
}

TEST(MenuListsTest, WebSearchEnginesUpToTheFirstGap) {
  IniPropSimple settings((wxString()));
  settings.set("webSearch1", "Wiki,https://example.org/?q=%s");
  settings.set("webSearch2", "Maps");
  settings.set("webSearch4", "Past the gap,x");
  // "Maps" has no comma, so its whole value is the label. Key 3 is missing, which ends the list
  // before key 4 is read.
  EXPECT_EQ(Menus::webSearchLabels(settings), (std::vector<wxString>{"Wiki", "Maps"}));
  // Overwrites the earlier engines and closes the gap, so only the limit of 50 can end the list
  // now.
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
  // Only names taken from paths are escaped; the new-window text passes through unchanged.
  EXPECT_EQ(Menus::windowLabel("*", "&New document"), "&New document") << "the table's own mnemonic";
  EXPECT_EQ(Menus::checkUpdateLabel("Check (last: %s)", ""), "Check (last: -)");
  EXPECT_EQ(Menus::checkUpdateLabel("Check (last: %s)", "2026-12-01"), "Check (last: 2026-12-01)");
  // The "%%" of the format becomes one "%", while the "%%" inside the inserted value stays double.
  EXPECT_EQ(Menus::checkUpdateLabel("Check %s, 100%%", "50%%"), "Check 50%%, 100%")
      << "the value is not a format";
}

// A name's "&" is no mnemonic: each is doubled, in both lists' labels.
TEST(MenuListsTest, AmpersandsOfNamesAreDoubled) {
  // Each "&" is doubled on its own, even beside another: the three in "a&&b&.vesk" become six. One
  // in a folder name disappears with the folder.
  const struct {
    const char* path;
    const char* label;
  } cases[] = {
      {"/d/Tom & Jerry.vesk", "Tom && Jerry.vesk"},
      {"/d/&notes.vesk", "&&notes.vesk"},
      {"/d/a&&b&.vesk", "a&&&&b&&.vesk"},
      {"/a&b/plain.vesk", "plain.vesk"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Menus::fileLabel(c.path), wxString(c.label)) << c.path;
    EXPECT_EQ(Menus::windowLabel(c.path, "New document"), wxString(c.label)) << c.path;
  }
}

TEST(MenuListsTest, RangesRefuseIdsPastTheirEnd) {
  // Index 0 is a found result and differs from none, so callers must test for presence and not for
  // a nonzero value.
  EXPECT_EQ(Menus::indexIn(1003, cmd::favouriteBase, cmd::favouriteCount), 0u);
  EXPECT_EQ(Menus::indexIn(1102, cmd::favouriteBase, cmd::favouriteCount), 99u);
  // The end is exclusive: 1003 + 100 = 1103 is the first id outside.
  EXPECT_FALSE(Menus::indexIn(1103, cmd::favouriteBase, cmd::favouriteCount));
  EXPECT_FALSE(Menus::indexIn(1412 + 1, cmd::windowBase, cmd::windowCount));
  // Tests the lower bound: 1276 is one below the first zoom item.
  EXPECT_FALSE(Menus::indexIn(1276, cmd::zoomBase, cmd::zoomCount));
}

}  // namespace
