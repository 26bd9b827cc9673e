// The main window's commands without a window: one table with a row per
// command (its id or id range, the menus and places that show it, its label
// key, its tool, its update-UI rule, whether it follows the open document
// and whether its handler is built), from which the window makes its menu
// bar, its main toolbar, its update-UI bindings and its list of commands
// still to come; the labels of the lists rebuilt at run time; and the
// update-UI rules over a plain record of the window's state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <wx/string.h>

#include "core/commands.h"

class PropSimple;

namespace Menus {

// The index of `id` within the range, or none.
inline std::optional<size_t> indexIn(int id, int base, int count) {
  if (id < base || id >= base + count) return std::nullopt;
  return size_t(id - base);
}

// The menus of the bar, in bar order.
enum Menu : int {
  noMenu = -1,
  fileMenu,
  editMenu,
  searchMenu,
  viewMenu,
  textMenu,
  toolsMenu,
  windowsMenu,
  helpMenu
};
inline constexpr int textMenuPosition = textMenu;
// The Search menu keeps its first seven entries when the engines are rebuilt.
inline constexpr int searchFixedCount = 7;

enum class Kind { normal, check, radio, separator, submenu };
// The submenus the window fills itself.
enum class Sub { none, favourites, recent, zoom };

// ---- update-UI

// What the rules read of the window and its current page.
struct WindowState {
  bool documentOpen = false;
  bool documentHasFile = false;  // not a new document without a file
  bool editMode = false;
  bool canCut = false, canCopy = false, canPaste = false;
  bool searchListExists = false;
  bool groupPaneShown = false, treePaneShown = false, toolbarShown = false;
  bool tabsShown = false;
  bool stayOnTip = false;
  int textZoom = 100;          // the current page's text zoom in percent
  bool ownNodePage = false;    // the page shows its own page of a node
  bool nodeHasUrl = false;     // that node's "url" property is set
  bool nodeIsHtml = false;     // that node's MIME type is text/html
  bool nodeOutliner = false;   // that node's "ol" property is set
  bool plainDocument = false;  // TabPage::isPlainDocument
  bool nodeEditable = false;   // TabPage::isNodeEditable
  bool webPageShown = false;   // TabPage::isWebPageShown
  bool treeSelectsPageNode = false;
  bool groupsHorizontal = false;  // the document's "Glay" is 1
};

// What one rule decides for an id; none leaves that part as it is.
struct ItemState {
  std::optional<bool> enabled;
  std::optional<bool> checked;
};

// An update-UI rule: what the entries (and tools) of the id show in the state.
using Rule = ItemState (*)(int id, const WindowState& state);

// ---- the table

// Where a command stands in a menu: the menu, its order there (entries are
// sorted by it) and whether a separator comes before it.
struct Place {
  int menu = noMenu;
  int order = 0;
  bool separatorBefore = false;
};

// The command's tool on the main toolbar: its number in the tool list
// (stored layouts name tools by it, so a number never changes; 0: no tool),
// its image in "toolbar.zip" and its tip key.
struct ToolPlace {
  int number = 0;
  const char* image = nullptr;
  const char* tipKey = nullptr;
};

struct Command {
  int id = 0;
  int count = 1;              // a rebuilt list holds the ids id .. id + count - 1
  const char* key = nullptr;  // the label key; none: no fixed entry (the window fills it)
  Kind kind = Kind::normal;   // a check tool toggles
  Sub sub = Sub::none;
  Place place{};      // the menu that shows it (none: no menu entry)
  Place alsoPlace{};  // a second menu that shows it
  ToolPlace tool{};
  Rule rule = nullptr;           // its update-UI rule; none: update-UI leaves it alone
  bool followsDocument = false;  // its tool is enabled only while a document is open
  bool built = false;            // its handler is built; else its entries and tools stay disabled
  // The key its label carries is answered by the window's own key handler or
  // by the page's editor: shown beside the entry, never made a shortcut of
  // the menu (which would run the command a second time).
  bool keyAnsweredElsewhere = false;
};

// Every command of the window, one row each.
std::span<const Command> commands();
// The row whose id or range holds `id`; null when none does.
const Command* findCommand(int id);
// Whether `id` is a command of the table whose handler is still to come.
bool isPending(int id);

// The title keys of the eight menus, in bar order.
std::span<const char* const> menuTitles();
// One fixed entry of the bar, as the table places it.
struct Entry {
  int menu;  // fileMenu ... helpMenu
  int id;    // 0 for a separator
  const char* key;
  Kind kind;
  Sub sub = Sub::none;
  bool keyAnsweredElsewhere = false;  // as the command's row says
};
// Every fixed entry of the bar, menu by menu, in order.
std::vector<Entry> menuEntries();

// One tool of the main toolbar, in tool-number order (layouts number them from 1).
struct Tool {
  int id;
  const char* image;
  const char* tipKey;
  bool toggle;
};
std::vector<Tool> mainTools();
std::span<const int> defaultToolbarLayout();
// The tools that follow whether a document is open.
std::vector<int> documentToolIds();
// The ids the rules cover.
std::vector<int> updateUiIds();

// The state of the entries of `id` under its rule (nothing for an id without one).
ItemState itemState(int id, const WindowState& state);
// The zoom item that the zoom submenu's rule checks: zoomBase + the index of
// the first step equal to the zoom, or zoomBase when none is.
int checkedZoomItem(const std::vector<int>& zoom, int textZoom);

// ---- the lists rebuilt at run time

// The label of a file of the favourite or recent list: its name with
// extension, each "&" doubled so that the menu shows it and takes no mnemonic.
wxString fileLabel(const wxString& path);
// The zoom steps of "zoom"; when it holds no number, the default steps are
// stored there first and returned. At most cmd::zoomCount steps are returned.
std::vector<int> zoomSteps(PropSimple& settings);
// The labels of the web search engines "webSearch1" ... up to the first
// missing key, at most cmd::webSearchCount: each value's first comma field.
std::vector<wxString> webSearchLabels(const PropSimple& settings);
// A window list title as the Windows menu shows it: "*" (no file yet) as the
// new-window text, a path as its file name (escaped as fileLabel does).
wxString windowLabel(const wxString& title, const wxString& newWindowText);
// The update-check item's label from the format text and "lastUpdateCheck".
wxString checkUpdateLabel(const wxString& format, const wxString& lastCheck);

}  // namespace Menus
