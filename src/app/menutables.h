// What the main window's menus, main toolbar and the enabling of their
// entries are made of, without a window: the tables of the eight menus and
// the toolbar tools, the id ranges of the lists rebuilt at run time, the
// labels those lists show, and the enable and check rules of update-UI over
// a plain record of the window's state.
#pragma once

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

enum class Kind { normal, check, radio, separator, submenu };
// The submenus the window fills itself.
enum class Sub { none, favourites, recent, zoom };
// One fixed entry of the bar.
struct Entry {
  int menu;  // 0 File ... 7 Help
  int id;    // 0 for a separator
  const char* key;
  Kind kind;
  Sub sub = Sub::none;
};

// The title keys of the eight menus, in bar order.
std::span<const char* const> menuTitles();
// Every fixed entry of the bar, menu by menu, in order.
std::span<const Entry> menuEntries();
inline constexpr int textMenuPosition = 4;
// The Search menu keeps its first seven entries when the engines are rebuilt.
inline constexpr int searchFixedCount = 7;

// One tool of the main toolbar, in table order (layouts number them from 1).
struct Tool {
  int id;
  const char* image;
  const char* tipKey;
  bool toggle;
};
std::span<const Tool> mainTools();
std::span<const int> defaultToolbarLayout();
// The tools that follow whether a document is open.
std::span<const int> documentToolIds();

// The label of a file of the favourite or recent list: its name with extension.
wxString fileLabel(const wxString& path);
// The zoom steps of "zoom"; when it holds no number, the default steps are
// stored there first and returned. At most zoomCount steps are returned.
std::vector<int> zoomSteps(PropSimple& settings);
// The labels of the web search engines "webSearch1" ... up to the first
// missing key, at most webSearchCount: each value's first comma field.
std::vector<wxString> webSearchLabels(const PropSimple& settings);
// A window list title as the Windows menu shows it: "*" (no file yet) as the
// new-window text, a path as its file name.
wxString windowLabel(const wxString& title, const wxString& newWindowText);
// The update-check item's label from the format text and "lastUpdateCheck".
wxString checkUpdateLabel(const wxString& format, const wxString& lastCheck);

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

// The ids the rules cover.
std::span<const int> updateUiIds();
// The state of the menu item `id` (for 1276, of zoom item `zoomItem`, which
// the rule checks) under the rules, given the zoom steps.
ItemState itemState(int id, const WindowState& state, const std::vector<int>& zoom);
// The zoom item that 1276 checks: 1277 + the index of the first step equal
// to the zoom, or 1277 when none is.
int checkedZoomItem(const std::vector<int>& zoom, int textZoom);

}  // namespace Menus
