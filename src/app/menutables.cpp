/*
 * Holds the menu bar, the toolbar and the default zoom steps as constant tables and hands most of
 * them out as spans, so callers read the arrays without a copy. The lists that depend on settings
 * are computed on each call from the PropSimple store, and zoomSteps may write its defaults back
 * there. Enabling is a pure function: itemState takes an id and a WindowState and answers what to
 * enable or check, for the ids that updateUiIds lists.
 */
#include "app/menutables.h"

#include <algorithm>

#include <wx/filename.h>

#include "core/propsimple.h"

namespace Menus {

namespace {

// An entry's menu number is the index into this array, so the order here and the numbers in the
// entries table go together; textMenuPosition 4 is "m.Text".
constexpr const char* titles[] = {"m.File", "m.Edit",  "m.Search",  "m.View",
                                  "m.Text", "m.Tools", "m.Windows", "m.Help"};

// Separators are entries of their own and count as positions: the Search menu's five commands and
// two separators make the seven of searchFixedCount. The key is an empty text, not null.
constexpr Entry sep(int menu) { return {menu, 0, "", Kind::separator}; }

// File 0, Edit 1, Search 2, View 3, Text 4, Tools 5, Windows 6, Help 7.
constexpr Entry entries[] = {
    {0, cmd::newDocument, "m.New", Kind::normal},
    {0, cmd::open, "m.Open", Kind::normal},
    {0, cmd::favouritesMenu, "m.OpenFavourite", Kind::submenu, Sub::favourites},
    {0, cmd::recentMenu, "m.OpenRecent", Kind::submenu, Sub::recent},
    sep(0),
    {0, cmd::save, "m.Save", Kind::normal},
    {0, cmd::saveAs, "m.SaveAs", Kind::normal},
    {0, cmd::exportText, "m.ExportText", Kind::normal},
    {0, cmd::optimize, "m.Optimize", Kind::normal},
    {0, cmd::password, "m.Password", Kind::normal},
    sep(0),
    {0, cmd::printSettings, "m.PrintSettings", Kind::normal},
    {0, cmd::print, "m.Print", Kind::normal},
    sep(0),
    {0, cmd::closeDocument, "m.Close", Kind::normal},
    sep(0),
    {0, cmd::exit, "m.Exit", Kind::normal},
    {1, cmd::undo, "m.Undo", Kind::normal},
    {1, cmd::redo, "m.Redo", Kind::normal},
    sep(1),
    {1, cmd::copy, "m.Copy", Kind::normal},
    {1, cmd::cut, "m.Cut", Kind::normal},
    {1, cmd::paste, "m.Paste", Kind::normal},
    {1, cmd::pasteText, "m.PasteText", Kind::normal},
    {1, cmd::textDelete, "m.Delete", Kind::normal},
    sep(1),
    {1, cmd::selectAll, "m.SelectAll", Kind::normal},
    {2, cmd::find, "m.Find", Kind::normal},
    {2, cmd::findNext, "m.FindNext", Kind::normal},
    {2, cmd::findPrev, "m.FindPrev", Kind::normal},
    {2, cmd::viewSearchList, "m.ViewSearchList", Kind::normal},
    sep(2),
    {2, cmd::replace, "m.Replace", Kind::normal},
    sep(2),
    {3, cmd::webHistory, "m.WebHistory", Kind::normal},
    {3, cmd::viewSearchList, "m.ViewSearchList", Kind::normal},
    {3, cmd::viewObjects, "m.ViewObjects", Kind::normal},
    {3, cmd::viewUserPwd, "m.ViewUserPwd", Kind::normal},
    sep(3),
    {3, cmd::openLinkInNewWindow, "m.OpenLinkInNewWindow", Kind::normal},
    {3, cmd::newTab, "m.NewTab", Kind::normal},
    sep(3),
    {3, cmd::viewGroupPane, "m.ViewGroupPane", Kind::check},
    {3, cmd::viewTreePane, "m.ViewTreePane", Kind::check},
    {3, cmd::showMainToolbar, "m.ShowMainToolbar", Kind::check},
    {3, cmd::showTabs, "m.ShowTabs", Kind::check},
    {3, cmd::showTipBar, "m.ShowTipBar", Kind::check},
    sep(3),
    {3, cmd::zoomMenu, "m.Zoom", Kind::submenu, Sub::zoom},
    {4, cmd::html, "m.HTML", Kind::radio},
    {4, cmd::plainText, "m.PlainText", Kind::radio},
    sep(4),
    {4, cmd::outliner, "m.Outliner", Kind::check},
    {4, cmd::readOnly, "m.ReadOnly", Kind::check},
    {5, cmd::preferences, "m.Preferences", Kind::normal},
    {5, cmd::customStyle, "m.CustomStyle", Kind::normal},
    {5, cmd::createDiary, "m.CreateDiary", Kind::normal},
    sep(5),
    {5, cmd::savePwd, "m.SavePwd", Kind::normal},
    sep(5),
    {5, cmd::bookmark, "m.Bookmark", Kind::normal},
    {5, cmd::importPage, "m.ImportPage", Kind::normal},
    sep(5),
    {5, cmd::clearCache, "m.ClearCache", Kind::normal},
    sep(6),
    {6, cmd::groupHorizontal, "m.GrpHoriz", Kind::check},
    {6, cmd::resetLayout, "m.ResetLayout", Kind::normal},
    {7, cmd::help, "m.Help", Kind::normal},
    {7, cmd::tipOfDay, "m.TipOfDay", Kind::normal},
    {7, cmd::checkUpdate, "m.CheckUpdate", Kind::normal},
    {7, cmd::about, "m.About", Kind::normal},
};

// A layout names a tool by its position here plus one, so inserting or moving a row changes what
// the numbers in defaultLayout mean: tool 8 is cmd::pasteText.
constexpr Tool tools[] = {
    {cmd::newDocument, "toolbar/NewDoc.png", "t.NewDoc", false},
    {cmd::recentDropDown, "toolbar/FileList.png", "t.OpenRecent2", false},
    {cmd::open, "toolbar/OpenDoc.png", "t.OpenDoc", false},
    {cmd::save, "toolbar/SaveDoc.png", "t.SaveDoc", false},
    {cmd::copy, "toolbar/Copy.png", "t.Copy", false},
    {cmd::cut, "toolbar/Cut.png", "t.Cut", false},
    {cmd::paste, "toolbar/Paste.png", "t.Paste", false},
    {cmd::pasteText, "toolbar/PasteText.png", "m.PasteText", false},
    {cmd::viewGroupPane, "toolbar/Category.png", "m.ViewGroupPane", true},
    {cmd::viewTreePane, "toolbar/NaviTree.png", "m.ViewTreePane", true},
    {cmd::find, "toolbar/Search.png", "m.SearchDoc", false},
    {cmd::webSearchBase, "toolbar/WebSearch.png", "m.WebSearch", false},
    {cmd::webHistory, "toolbar/WebHistory.png", "m.WebHistory", false},
    {cmd::newTab, "toolbar/NewTab.png", "m.NewTab", false},
    {cmd::openLinkInNewWindow, "toolbar/NewWindow.png", "m.OpenLinkInNewWindow", false},
    {cmd::viewObjects, "toolbar/ViewObjects.png", "m.ViewObjects", false},
    {cmd::savePwd, "toolbar/SavePwd.png", "m.SavePwd", false},
    {cmd::bookmark, "toolbar/Bookmark.png", "m.Bookmark", false},
};

// Positions in the tools table counted from 1, with 0 between the groups, since no tool has that
// number. Tool 8, paste as text, is left out of the default.
constexpr int defaultLayout[] = {1, 2, 3, 4, 0, 5, 6, 7, 0, 9, 10, 0, 11, 12, 13, 14, 15, 16, 0, 17, 18};
// Command ids, unlike the layout above, which holds positions.
constexpr int documentTools[] = {
    cmd::save, cmd::cut, cmd::paste, cmd::find, cmd::openLinkInNewWindow, cmd::viewObjects, cmd::bookmark};
// Eleven percent values in rising order, fewer than zoomCount, so zoomSteps returns them uncut.
constexpr int defaultZoom[] = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};

// The same ids as the cases of itemState: one added here without a case gets an empty ItemState,
// which decides nothing.
constexpr int ruleIds[] = {cmd::save,
                           cmd::saveAs,
                           cmd::exportText,
                           cmd::optimize,
                           cmd::password,
                           cmd::closeDocument,
                           cmd::undo,
                           cmd::redo,
                           cmd::cut,
                           cmd::copy,
                           cmd::paste,
                           cmd::pasteText,
                           cmd::textDelete,
                           cmd::replace,
                           cmd::zoomMenu,
                           cmd::plainText,
                           cmd::html,
                           cmd::outliner,
                           cmd::readOnly,
                           cmd::viewObjects,
                           cmd::viewSearchList,
                           cmd::openLinkInNewWindow,
                           cmd::viewGroupPane,
                           cmd::viewTreePane,
                           cmd::showMainToolbar,
                           cmd::showTabs,
                           cmd::showTipBar,
                           cmd::groupHorizontal,
                           cmd::createDiary,
                           cmd::bookmark,
                           cmd::importPage};

}  // namespace

// These spans point at arrays with static storage, so they stay valid for the whole run and can be
// kept.
std::span<const char* const> menuTitles() { return titles; }
std::span<const Entry> menuEntries() { return entries; }
std::span<const Tool> mainTools() { return tools; }
std::span<const int> defaultToolbarLayout() { return defaultLayout; }
std::span<const int> documentToolIds() { return documentTools; }
std::span<const int> updateUiIds() { return ruleIds; }

// Works on the text of the path alone, so the file need not exist.
wxString fileLabel(const wxString& path) { return wxFileName(path).GetFullName(); }

// Splits the setting at commas and keeps the pieces that read as whole numbers, in their stored
// order and with duplicates: "80, x,120" gives 80 and 120. The settings are written only when no
// piece is a number.
std::vector<int> zoomSteps(PropSimple& settings) {
  std::vector<int> steps;
  // Pieces that hold no number do not count as steps.
  const wxString text = settings.get("zoom");
  // The escape character 0 turns escaping off, so a backslash in the text is an ordinary
  // character.
  for (const wxString& piece : wxSplit(text, ',', 0)) {
    long value = 0;
    // ToLong succeeds only when the entire piece is a number, so blanks around it are stripped
    // first; "100%" is dropped.
    if (piece.Strip(wxString::both).ToLong(&value)) steps.push_back(int(value));
  }
  // Runs for an empty setting as well as for one like "x,y". Storing the defaults means the next
  // call reads the same steps from the settings.
  if (steps.empty()) {
    settings.setInts("zoom", defaultZoom, int(std::size(defaultZoom)));
    steps.assign(std::begin(defaultZoom), std::end(defaultZoom));
  }
  // Each step takes one id from zoomBase on, so a longer list would run past the range; the first
  // zoomCount steps stay.
  if (steps.size() > size_t(cmd::zoomCount)) steps.resize(cmd::zoomCount);
  return steps;
}

// Position n - 1 of the result belongs to key n, which holds because the loop stops at a gap and
// never skips one.
std::vector<wxString> webSearchLabels(const PropSimple& settings) {
  std::vector<wxString> labels;
  for (int n = 1; n <= cmd::webSearchCount; ++n) {
    const wxString key = wxString::Format("webSearch%d", n);
    // The store answers an empty text for a key it does not hold, and an
    // engine stored without a value is of no use either: the list ends there.
    const wxString value = settings.get(key);
    if (value.empty()) break;
    // BeforeFirst gives the whole text when there is no comma: "Maps" stays "Maps", while
    // "Wiki,address" becomes "Wiki".
    labels.push_back(value.BeforeFirst(','));
  }
  return labels;
}

// Only the exact text "*" stands for a new window; a title such as "*a" goes through fileLabel.
wxString windowLabel(const wxString& title, const wxString& newWindowText) {
  return title == "*" ? newWindowText : fileLabel(title);
}

// Cuts the format at the placeholder and joins the pieces around the value, without a formatting
// call. For "Check %s, 100%%" and "50%%" the pieces are "Check " and ", 100%", giving "Check 50%%,
// 100%".
wxString checkUpdateLabel(const wxString& format, const wxString& lastCheck) {
  const wxString value = lastCheck.empty() ? wxString("-") : lastCheck;
  // The format is the text table's: its first "%s" takes the value, which is
  // never read as a format itself.
  const int at = format.Find("%s");
  // wxNOT_FOUND is negative, so it is tested before the cast to size_t; the 2 in the next line
  // skips the "%s" itself.
  wxString before = at == wxNOT_FOUND ? format : format.Left(size_t(at));
  wxString after = at == wxNOT_FOUND ? wxString() : format.Mid(size_t(at) + 2);
  // Unescaping happens before the value is joined in; done afterwards it would also shrink a "%%"
  // inside the value.
  before.Replace("%%", "%");
  after.Replace("%%", "%");
  return at == wxNOT_FOUND ? before : before + value + after;
}

// The search stops at the first equal step, so of two duplicates the earlier one is checked. With
// steps 80, 100, 120 a zoom of 120 has index 2 and gives zoomBase + 2; 110 matches none and gives
// zoomBase, as does an empty list.
int checkedZoomItem(const std::vector<int>& zoom, int textZoom) {
  auto found = std::find(zoom.begin(), zoom.end(), textZoom);
  return cmd::zoomBase + (found == zoom.end() ? 0 : int(found - zoom.begin()));
}

// Both parts of the result start out unset, and a case sets only what its rule governs. False is a
// decision to disable or uncheck, while unset leaves the item as it is.
ItemState itemState(int id, const WindowState& s, const std::vector<int>& zoom) {
  ItemState r;
  switch (id) {
    case cmd::save:
    case cmd::saveAs:
    case cmd::closeDocument:
    case cmd::exportText:
    case cmd::password:
    case cmd::viewObjects:
    case cmd::openLinkInNewWindow:
    case cmd::createDiary: r.enabled = s.documentOpen; break;
    case cmd::optimize: r.enabled = s.documentOpen && s.documentHasFile; break;
    case cmd::undo:
    case cmd::redo:
    case cmd::replace: r.enabled = s.editMode; break;
    // Delete shares canCut, so the two items are enabled and disabled together.
    case cmd::cut:
    case cmd::textDelete: r.enabled = s.canCut; break;
    case cmd::copy: r.enabled = s.canCopy; break;
    case cmd::paste:
    case cmd::pasteText: r.enabled = s.canPaste; break;
    case cmd::viewSearchList: r.enabled = s.searchListExists; break;
    case cmd::viewGroupPane: r.checked = s.groupPaneShown; break;
    case cmd::viewTreePane: r.checked = s.treePaneShown; break;
    case cmd::showMainToolbar: r.checked = s.toolbarShown; break;
    case cmd::showTabs: r.checked = s.tabsShown; break;
    case cmd::showTipBar: r.checked = s.stayOnTip; break;
    // Depends only on there being a step to check; which one it is comes from checkedZoomItem.
    case cmd::zoomMenu: r.checked = !zoom.empty(); break;
    case cmd::plainText:
    case cmd::html:
      // The check compares the item with the node's type, so exactly one of the two is checked:
      // for an HTML node the html item gives true == true and the plain text item false == true. A
      // node with a url still shows its type, but the items are disabled.
      r.enabled = s.ownNodePage && !s.nodeHasUrl;
      // Without a node there is no type to show.
      if (s.ownNodePage) r.checked = (id == cmd::html) == s.nodeIsHtml;
      break;
    case cmd::outliner:
      r.enabled = s.ownNodePage && s.nodeIsHtml;
      // The check follows the node's flag even where the item is disabled.
      r.checked = s.nodeOutliner;
      break;
    case cmd::readOnly:
      r.enabled = s.plainDocument;
      // The state says editable and the item says read only, hence the negation; a default
      // WindowState comes out disabled but checked.
      r.checked = !s.nodeEditable;
      break;
    case cmd::bookmark:
      if (s.treeSelectsPageNode) r.enabled = s.documentOpen && s.webPageShown;
      break;
    case cmd::importPage: r.enabled = s.documentOpen && s.webPageShown; break;
    case cmd::groupHorizontal:
      r.enabled = s.documentOpen;
      // With no document there is no layout to report, so the check stays unset while the item is
      // disabled.
      if (s.documentOpen) r.checked = s.groupsHorizontal;
      break;
    default: break;
  }
  return r;
}

}  // namespace Menus
