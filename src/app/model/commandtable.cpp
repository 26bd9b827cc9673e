/*
 * Describes each menu and toolbar command once, as a row of one constant table, and derives from
 * it the menu entries, the tool list, the id lists and the enable rules. An id leads through
 * findCommand to its row, and the row's rule function turns a WindowState into an ItemState.
 * menuEntries and mainTools build new vectors on each call, sorted by the order and tool numbers
 * in the rows. The label and zoom functions at the end stand apart from the table and work on
 * their arguments or the settings.
 */
#include "app/model/commandtable.h"

#include <algorithm>

#include <wx/filename.h>

#include "core/propsimple.h"

namespace Menus {

namespace {

// One key per menu in the order from fileMenu to helpMenu, the order in which menuEntries walks
// them.
constexpr const char* titles[] = {"m.File", "m.Edit",  "m.Search",  "m.View",
                                  "m.Text", "m.Tools", "m.Windows", "m.Help"};

// ---- the update-UI rules

ItemState whenDocumentOpen(int, const WindowState& s) { return {s.documentOpen, {}}; }
// A rule returns the pair enabled and checked, where {} leaves a part unset so that the item keeps
// it. The rules share one signature so that a row can hold any of them; only nodeMode reads the
// id.
ItemState whenDocumentHasFile(int, const WindowState& s) { return {s.documentOpen && s.documentHasFile, {}}; }
ItemState whenEditMode(int, const WindowState& s) { return {s.editMode, {}}; }
// Used by both cut and delete, so the two change together.
ItemState whenCanCut(int, const WindowState& s) { return {s.canCut, {}}; }
ItemState whenCanCopy(int, const WindowState& s) { return {s.canCopy, {}}; }
// Shared by paste and paste as text.
ItemState whenCanPaste(int, const WindowState& s) { return {s.canPaste, {}}; }
ItemState whenSearchListExists(int, const WindowState& s) { return {s.searchListExists, {}}; }
// The rules for panes, bars and tabs decide the check alone and leave enabled unset, so they never
// disable their item.
ItemState checkedGroupPane(int, const WindowState& s) { return {{}, s.groupPaneShown}; }
ItemState checkedTreePane(int, const WindowState& s) { return {{}, s.treePaneShown}; }
ItemState checkedToolbar(int, const WindowState& s) { return {{}, s.toolbarShown}; }
ItemState checkedTabs(int, const WindowState& s) { return {{}, s.tabsShown}; }
ItemState checkedTipLine(int, const WindowState& s) { return {{}, s.stayOnTip}; }
// The zoom submenu checks the step of the page's zoom (checkedZoomItem).
ItemState checkedZoomStep(int, const WindowState&) { return {{}, true}; }

// Serves both the html and the plain text row and tells them apart by id. For an HTML node html
// gives true == true and plain text false == true, so exactly one of them is checked. A node with
// a url disables both but still shows its type.
ItemState nodeMode(int id, const WindowState& s) {
  ItemState r{s.ownNodePage && !s.nodeHasUrl, {}};
  // Without a node there is no type to show.
  if (s.ownNodePage) r.checked = (id == cmd::html) == s.nodeIsHtml;
  return r;
}

// Anything but a node's own HTML page disables the item, while the check still follows
// nodeOutliner.
ItemState outlinerMode(int, const WindowState& s) { return {s.ownNodePage && s.nodeIsHtml, s.nodeOutliner}; }
// The item says read only and the state says editable, so the check is the negation: with
// nodeEditable false it shows checked, even when plainDocument is false and the item is disabled.
ItemState readOnlyMode(int, const WindowState& s) { return {s.plainDocument, !s.nodeEditable}; }

// Only while the tree selects the page's node; otherwise the state stays.
ItemState bookmarkOfWebPage(int, const WindowState& s) {
  if (!s.treeSelectsPageNode) return {};
  return {s.documentOpen && s.webPageShown, {}};
}

// The same condition as for bookmark but without the tree's part in it, so import is decided in
// every state.
ItemState whenWebPageShown(int, const WindowState& s) { return {s.documentOpen && s.webPageShown, {}}; }

// Without a document the item is disabled and its check mark stays as it was, because checked is
// left unset.
ItemState groupsHorizontal(int, const WindowState& s) {
  ItemState r{s.documentOpen, {}};
  if (s.documentOpen) r.checked = s.groupsHorizontal;
  return r;
}

// ---- the table

constexpr Place at(int menu, int order, bool separatorBefore = false) {
  return {menu, order, separatorBefore};
}

// Menu by menu, in the order of the bar; orders count in tens.
constexpr Command table[] = {
    // File
    {.id = cmd::newDocument,
     .key = "m.New",
     .place = at(fileMenu, 10),
     .tool = {1, "toolbar/NewDoc.png", "t.NewDoc"},
     .built = true},
    {.id = cmd::open,
     .key = "m.Open",
     .place = at(fileMenu, 20),
     .tool = {3, "toolbar/OpenDoc.png", "t.OpenDoc"},
     .built = true},
    {.id = cmd::favouritesMenu,
     .key = "m.OpenFavourite",
     .kind = Kind::submenu,
     .sub = Sub::favourites,
     .place = at(fileMenu, 30),
     .built = true},
    {.id = cmd::favouriteBase, .count = cmd::favouriteCount, .built = true},
    {.id = cmd::recentMenu,
     .key = "m.OpenRecent",
     .kind = Kind::submenu,
     .sub = Sub::recent,
     .place = at(fileMenu, 40),
     .built = true},
    {.id = cmd::recentBase, .count = cmd::recentCount, .built = true},
    {.id = cmd::recentDropDown, .tool = {2, "toolbar/FileList.png", "t.OpenRecent2"}, .built = true},
    {.id = cmd::save,
     .key = "m.Save",
     .place = at(fileMenu, 50, true),
     .tool = {4, "toolbar/SaveDoc.png", "t.SaveDoc"},
     .rule = whenDocumentOpen,
     .followsDocument = true,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::saveAs,
     .key = "m.SaveAs",
     .place = at(fileMenu, 60),
     .rule = whenDocumentOpen,
     .built = true},
    {.id = cmd::exportText,
     .key = "m.ExportText",
     .place = at(fileMenu, 70),
     .rule = whenDocumentOpen,
     .built = true},
    {.id = cmd::optimize,
     .key = "m.Optimize",
     .place = at(fileMenu, 80),
     .rule = whenDocumentHasFile,
     .built = true},
    {.id = cmd::password,
     .key = "m.Password",
     .place = at(fileMenu, 90),
     .rule = whenDocumentOpen,
     .built = true},
    {.id = cmd::printSettings, .key = "m.PrintSettings", .place = at(fileMenu, 100, true), .built = true},
    {.id = cmd::print, .key = "m.Print", .place = at(fileMenu, 110), .built = true},
    {.id = cmd::closeDocument,
     .key = "m.Close",
     .place = at(fileMenu, 120, true),
     .rule = whenDocumentOpen,
     .built = true},
    {.id = cmd::exit, .key = "m.Exit", .place = at(fileMenu, 130, true), .built = true},
    // Edit
    // The page's editor answers the keys of the edit commands.
    {.id = cmd::undo,
     .key = "m.Undo",
     .place = at(editMenu, 10),
     .rule = whenEditMode,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::redo,
     .key = "m.Redo",
     .place = at(editMenu, 20),
     .rule = whenEditMode,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::copy,
     .key = "m.Copy",
     .place = at(editMenu, 30, true),
     .tool = {5, "toolbar/Copy.png", "t.Copy"},
     .rule = whenCanCopy,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::cut,
     .key = "m.Cut",
     .place = at(editMenu, 40),
     .tool = {6, "toolbar/Cut.png", "t.Cut"},
     .rule = whenCanCut,
     .followsDocument = true,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::paste,
     .key = "m.Paste",
     .place = at(editMenu, 50),
     .tool = {7, "toolbar/Paste.png", "t.Paste"},
     .rule = whenCanPaste,
     .followsDocument = true,
     .built = true,
     .keyAnsweredElsewhere = true},
    {.id = cmd::pasteText,
     .key = "m.PasteText",
     .place = at(editMenu, 60),
     .tool = {8, "toolbar/PasteText.png", "m.PasteText"},
     .rule = whenCanPaste,
     .built = true},
    {.id = cmd::textDelete, .key = "m.Delete", .place = at(editMenu, 70), .rule = whenCanCut, .built = true},
    {.id = cmd::selectAll,
     .key = "m.SelectAll",
     .place = at(editMenu, 80, true),
     .built = true,
     .keyAnsweredElsewhere = true},
    // Search
    {.id = cmd::find,
     .key = "m.Find",
     .place = at(searchMenu, 10),
     .tool = {11, "toolbar/Search.png", "m.SearchDoc"},
     .followsDocument = true,
     .built = true},
    {.id = cmd::findNext, .key = "m.FindNext", .place = at(searchMenu, 20), .built = true},
    {.id = cmd::findPrev, .key = "m.FindPrev", .place = at(searchMenu, 30), .built = true},
    {.id = cmd::viewSearchList,
     .key = "m.ViewSearchList",
     .place = at(searchMenu, 40),
     .alsoPlace = at(viewMenu, 20),
     .rule = whenSearchListExists,
     .built = true},
    {.id = cmd::replace,
     .key = "m.Replace",
     .place = at(searchMenu, 50, true),
     .rule = whenEditMode,
     .built = true},
    // The engines follow a separator; their tool opens the first one.
    {.id = cmd::webSearchBase,
     .count = cmd::webSearchCount,
     .place = at(searchMenu, 60, true),
     .tool = {12, "toolbar/WebSearch.png", "m.WebSearch"},
     .built = true},
    // View
    {.id = cmd::webHistory,
     .key = "m.WebHistory",
     .place = at(viewMenu, 10),
     .tool = {13, "toolbar/WebHistory.png", "m.WebHistory"},
     .built = true},
    {.id = cmd::viewObjects,
     .key = "m.ViewObjects",
     .place = at(viewMenu, 30),
     .tool = {16, "toolbar/ViewObjects.png", "m.ViewObjects"},
     .rule = whenDocumentOpen,
     .followsDocument = true,
     .built = true},
    {.id = cmd::viewUserPwd, .key = "m.ViewUserPwd", .place = at(viewMenu, 40), .built = true},
    {.id = cmd::openLinkInNewWindow,
     .key = "m.OpenLinkInNewWindow",
     .place = at(viewMenu, 50, true),
     .tool = {15, "toolbar/NewWindow.png", "m.OpenLinkInNewWindow"},
     .rule = whenDocumentOpen,
     .followsDocument = true,
     .built = true},
    {.id = cmd::newTab,
     .key = "m.NewTab",
     .place = at(viewMenu, 60),
     .tool = {14, "toolbar/NewTab.png", "m.NewTab"},
     .built = true},
    {.id = cmd::viewGroupPane,
     .key = "m.ViewGroupPane",
     .kind = Kind::check,
     .place = at(viewMenu, 70, true),
     .tool = {9, "toolbar/Category.png", "m.ViewGroupPane"},
     .rule = checkedGroupPane,
     .built = true},
    {.id = cmd::viewTreePane,
     .key = "m.ViewTreePane",
     .kind = Kind::check,
     .place = at(viewMenu, 80),
     .tool = {10, "toolbar/NaviTree.png", "m.ViewTreePane"},
     .rule = checkedTreePane,
     .built = true},
    {.id = cmd::showMainToolbar,
     .key = "m.ShowMainToolbar",
     .kind = Kind::check,
     .place = at(viewMenu, 90),
     .rule = checkedToolbar,
     .built = true},
    {.id = cmd::showTabs,
     .key = "m.ShowTabs",
     .kind = Kind::check,
     .place = at(viewMenu, 100),
     .rule = checkedTabs,
     .built = true},
    {.id = cmd::showTipBar,
     .key = "m.ShowTipBar",
     .kind = Kind::check,
     .place = at(viewMenu, 110),
     .rule = checkedTipLine,
     .built = true},
    {.id = cmd::zoomMenu,
     .key = "m.Zoom",
     .kind = Kind::submenu,
     .sub = Sub::zoom,
     .place = at(viewMenu, 120, true),
     .rule = checkedZoomStep,
     .built = true},
    {.id = cmd::zoomBase, .count = cmd::zoomCount, .built = true},
    // Text
    {.id = cmd::html,
     .key = "m.HTML",
     .kind = Kind::radio,
     .place = at(textMenu, 10),
     .rule = nodeMode,
     .built = true},
    {.id = cmd::plainText,
     .key = "m.PlainText",
     .kind = Kind::radio,
     .place = at(textMenu, 20),
     .rule = nodeMode,
     .built = true},
    {.id = cmd::outliner,
     .key = "m.Outliner",
     .kind = Kind::check,
     .place = at(textMenu, 30, true),
     .rule = outlinerMode,
     .built = true},
    {.id = cmd::readOnly,
     .key = "m.ReadOnly",
     .kind = Kind::check,
     .place = at(textMenu, 40),
     .rule = readOnlyMode,
     .built = true},
    // Tools
    {.id = cmd::preferences, .key = "m.Preferences", .place = at(toolsMenu, 10), .built = true},
    {.id = cmd::customStyle, .key = "m.CustomStyle", .place = at(toolsMenu, 20), .built = true},
    {.id = cmd::createDiary,
     .key = "m.CreateDiary",
     .place = at(toolsMenu, 30),
     .rule = whenDocumentOpen,
     .built = true},
    {.id = cmd::savePwd,
     .key = "m.SavePwd",
     .place = at(toolsMenu, 40, true),
     .tool = {17, "toolbar/SavePwd.png", "m.SavePwd"},
     .built = true},
    {.id = cmd::bookmark,
     .key = "m.Bookmark",
     .place = at(toolsMenu, 50, true),
     .tool = {18, "toolbar/Bookmark.png", "m.Bookmark"},
     .rule = bookmarkOfWebPage,
     .followsDocument = true,
     .built = true},
    {.id = cmd::importPage,
     .key = "m.ImportPage",
     .place = at(toolsMenu, 60),
     .rule = whenWebPageShown,
     .built = true},
    {.id = cmd::clearCache, .key = "m.ClearCache", .place = at(toolsMenu, 70, true), .built = true},
    // Windows: the open windows come first, inserted by the window.
    {.id = cmd::windowBase, .count = cmd::windowCount, .place = at(windowsMenu, 0), .built = true},
    {.id = cmd::groupHorizontal,
     .key = "m.GrpHoriz",
     .kind = Kind::check,
     .place = at(windowsMenu, 10, true),
     .rule = groupsHorizontal,
     .built = true},
    {.id = cmd::resetLayout, .key = "m.ResetLayout", .place = at(windowsMenu, 20), .built = true},
    // Help
    {.id = cmd::help, .key = "m.Help", .place = at(helpMenu, 10), .built = true},
    {.id = cmd::tipOfDay, .key = "m.TipOfDay", .place = at(helpMenu, 20), .built = true},
    {.id = cmd::checkUpdate, .key = "m.CheckUpdate", .place = at(helpMenu, 30), .built = true},
    {.id = cmd::about, .key = "m.About", .place = at(helpMenu, 40), .built = true},
};

// Tool numbers from the .tool fields of the table, not positions in it; 0 belongs to no tool and
// parts the groups. Number 8, paste as text, has a tool but no place in the default layout.
constexpr int defaultLayout[] = {1, 2, 3, 4, 0, 5, 6, 7, 0, 9, 10, 0, 11, 12, 13, 14, 15, 16, 0, 17, 18};
// Used twice by zoomSteps: written to the settings and returned to the caller.
constexpr int defaultZoom[] = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};

}  // namespace

// The table has static storage, so this span and the pointers that findCommand returns stay valid
// for the whole run.
std::span<const Command> commands() { return table; }

// Walks the table and takes the first row whose range, id to id + count - 1, holds the id. A range
// row thus answers for its whole list: with base 1003 and count 100, ids 1003 to 1102 all give the
// favouriteBase row. Ranges must not overlap, or the earlier row would hide the later one. An
// unknown id gives null, which callers have to test.
const Command* findCommand(int id) {
  for (const Command& command : table)
    if (indexIn(id, command.id, command.count)) return &command;
  return nullptr;
}

// An id outside the table is not pending; only a row with built false is.
bool isPending(int id) {
  const Command* command = findCommand(id);
  return command && !command->built;
}

std::span<const char* const> menuTitles() { return titles; }

// Goes through the whole table once per menu, collects the commands placed there with their order,
// sorts them, and writes out separators and entries. The order number decides the position, not
// the row's place in the table: a new command with order 15 would land between 10 and 20.
std::vector<Entry> menuEntries() {
  std::vector<Entry> entries;
  for (int menu = fileMenu; menu <= helpMenu; ++menu) {
    std::vector<std::pair<int, const Command*>> placed;
    for (const Command& command : table) {
      // Two separate tests, since one command can sit in two menus: cmd::viewSearchList goes to
      // Search at 40 and to View at 20, there between web history (10) and view objects (30).
      if (command.place.menu == menu) placed.emplace_back(command.place.order, &command);
      if (command.alsoPlace.menu == menu) placed.emplace_back(command.alsoPlace.order, &command);
    }
    // A stable sort, so commands with the same order keep their table order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, command] : placed) {
      // Picks the place that brought the command into this menu, because the separator flag
      // belongs to the place and not to the command. It relies on a command's two places lying in
      // different menus.
      const Place& place = command->place.menu == menu ? command->place : command->alsoPlace;
      // The separator is written even for a row without a key: the web search row leaves just its
      // separator at the end of Search, and the engines follow it. The windowBase row gives
      // neither, so Windows starts with the separator of cmd::groupHorizontal.
      if (place.separatorBefore) entries.push_back({menu, 0, "", Kind::separator});
      if (command->key)
        entries.push_back(
            {menu, command->id, command->key, command->kind, command->sub, command->keyAnsweredElsewhere});
    }
  }
  return entries;
}

// Takes the rows with a tool number above 0 and puts them in number order. The numbers run from 1
// to 18 without gaps or repeats, so tool n ends up at index n - 1, which the numbers of a layout
// depend on. A tool toggles when its command is a check item, as for the two panes.
std::vector<Tool> mainTools() {
  std::vector<Tool> tools;
  for (const Command& command : table)
    if (command.tool.number > 0)
      tools.push_back({command.id, command.tool.image, command.tool.tipKey, command.kind == Kind::check});
  // The number is not among the values copied into the tool, so the comparison goes back to the
  // row by id. The ids come from the table itself, so findCommand can't give null here. Two tools
  // with the same number would have no fixed order, as std::sort is not stable.
  std::sort(tools.begin(), tools.end(), [](const Tool& a, const Tool& b) {
    return findCommand(a.id)->tool.number < findCommand(b.id)->tool.number;
  });
  return tools;
}

std::span<const int> defaultToolbarLayout() { return defaultLayout; }

// The ids come in table order, not toolbar order: view objects (tool 16) stands before open link
// in new window (tool 15).
std::vector<int> documentToolIds() {
  std::vector<int> ids;
  for (const Command& command : table)
    if (command.followsDocument) ids.push_back(command.id);
  return ids;
}

// A row gives its first id only, so a rule on a range row would be listed for the base id alone.
std::vector<int> updateUiIds() {
  std::vector<int> ids;
  for (const Command& command : table)
    if (command.rule) ids.push_back(command.id);
  return ids;
}

// The rule gets the id that was asked for, so one function can serve several items. An unknown id
// and a row without a rule both give an ItemState with nothing set.
ItemState itemState(int id, const WindowState& state) {
  const Command* command = findCommand(id);
  return command && command->rule ? command->rule(id, state) : ItemState{};
}

// Looks for an exact match and falls back to the first item. With the default steps 125 is at
// index 5 and gives zoomBase + 5; 130 is no step and gives zoomBase, as does an empty list. Of two
// equal steps the first wins.
int checkedZoomItem(const std::vector<int>& zoom, int textZoom) {
  auto found = std::find(zoom.begin(), zoom.end(), textZoom);
  return cmd::zoomBase + (found == zoom.end() ? 0 : int(found - zoom.begin()));
}

wxString fileLabel(const wxString& path) {
  // A menu reads "&" as the mark of its mnemonic: a name shows it as it stands.
  wxString name = wxFileName(path).GetFullName();
  // "R&D.txt" becomes "R&&D.txt", so the result is a label to show and not a file name to open.
  name.Replace("&", "&&");
  return name;
}

// Keeps the stored order and duplicates and skips what is not a number: "90,abc,110" gives 90 and
// 110. The settings are not const because the defaults are stored when nothing usable is found.
std::vector<int> zoomSteps(PropSimple& settings) {
  std::vector<int> steps;
  // Pieces that hold no number do not count as steps.
  const wxString text = settings.get("zoom");
  // With 0 as the escape character wxSplit treats a backslash like any other character.
  for (const wxString& piece : wxSplit(text, ',', 0)) {
    long value = 0;
    // The entire piece has to be a number, so "100 %" is dropped while " 100" passes once its
    // blanks are stripped. The value is used only after ToLong succeeds.
    if (piece.Strip(wxString::both).ToLong(&value)) steps.push_back(int(value));
  }
  // An empty setting and one without any number both end up here. A text that is only partly
  // readable is left in the settings as it is.
  if (steps.empty()) {
    settings.setInts("zoom", defaultZoom, int(std::size(defaultZoom)));
    steps.assign(std::begin(defaultZoom), std::end(defaultZoom));
  }
  // Zoom items have the ids zoomBase to zoomBase + zoomCount - 1, the range of the table's zoom
  // row, so further steps would have no id.
  if (steps.size() > size_t(cmd::zoomCount)) steps.resize(cmd::zoomCount);
  return steps;
}

// Stopping at the first gap keeps label i tied to key i + 1; skipping a gap would shift the labels
// after it.
std::vector<wxString> webSearchLabels(const PropSimple& settings) {
  std::vector<wxString> labels;
  // Keys count from 1, and the bound is the size of the id range that the webSearchBase row
  // reserves.
  for (int n = 1; n <= cmd::webSearchCount; ++n) {
    const wxString key = wxString::Format("webSearch%d", n);
    // The store answers an empty text for a key it does not hold, and an
    // engine stored without a value is of no use either: the list ends there.
    const wxString value = settings.get(key);
    if (value.empty()) break;
    // Text after the first comma is not part of the label; without a comma the whole value is.
    labels.push_back(value.BeforeFirst(','));
  }
  return labels;
}

// A path goes through fileLabel and so has its "&" doubled; newWindowText is returned untouched,
// so a mnemonic mark in it still works.
wxString windowLabel(const wxString& title, const wxString& newWindowText) {
  return title == "*" ? newWindowText : fileLabel(title);
}

// Puts the value in by cutting and joining. With the format "Last: %s (100%%)" and no date, the
// pieces "Last: " and " (100%)" close around "-" to give "Last: - (100%)".
wxString checkUpdateLabel(const wxString& format, const wxString& lastCheck) {
  const wxString value = lastCheck.empty() ? wxString("-") : lastCheck;
  // The format is the text table's: its first "%s" takes the value, which is
  // never read as a format itself.
  const int at = format.Find("%s");
  // Find reports a missing placeholder as the negative wxNOT_FOUND, which must not reach the cast
  // to size_t. The whole format then goes into the first piece and the second stays empty.
  wxString before = at == wxNOT_FOUND ? format : format.Left(size_t(at));
  wxString after = at == wxNOT_FOUND ? wxString() : format.Mid(size_t(at) + 2);
  // Each piece is unescaped on its own before joining, so a doubled percent sign in the value
  // stays as it is.
  before.Replace("%%", "%");
  after.Replace("%%", "%");
  // Without a placeholder the label is the format alone and the value is not shown.
  return at == wxNOT_FOUND ? before : before + value + after;
}

}  // namespace Menus
