#include "app/menutables.h"

#include <algorithm>

#include <wx/filename.h>

#include "core/propsimple.h"

namespace Menus {

namespace {

constexpr const char* titles[] = {"m.File", "m.Edit",  "m.Search",  "m.View",
                                  "m.Text", "m.Tools", "m.Windows", "m.Help"};

constexpr Entry sep(int menu) { return {menu, 0, "", Kind::separator}; }

// File 0, Edit 1, Search 2, View 3, Text 4, Tools 5, Windows 6, Help 7.
constexpr Entry entries[] = {
    {0, 5002, "m.New", Kind::normal},
    {0, 5000, "m.Open", Kind::normal},
    {0, 1000, "m.OpenFavourite", Kind::submenu, Sub::favourites},
    {0, 1001, "m.OpenRecent", Kind::submenu, Sub::recent},
    sep(0),
    {0, 5003, "m.Save", Kind::normal},
    {0, 5004, "m.SaveAs", Kind::normal},
    {0, 1203, "m.ExportText", Kind::normal},
    {0, 1204, "m.Optimize", Kind::normal},
    {0, 1205, "m.Password", Kind::normal},
    sep(0),
    {0, 1208, "m.PrintSettings", Kind::normal},
    {0, 1209, "m.Print", Kind::normal},
    sep(0),
    {0, 5001, "m.Close", Kind::normal},
    sep(0),
    {0, 5006, "m.Exit", Kind::normal},
    {1, 5007, "m.Undo", Kind::normal},
    {1, 5008, "m.Redo", Kind::normal},
    sep(1),
    {1, 5032, "m.Copy", Kind::normal},
    {1, 5031, "m.Cut", Kind::normal},
    {1, 5033, "m.Paste", Kind::normal},
    {1, 1210, "m.PasteText", Kind::normal},
    {1, 5038, "m.Delete", Kind::normal},
    sep(1),
    {1, 5037, "m.SelectAll", Kind::normal},
    {2, 5035, "m.Find", Kind::normal},
    {2, 1211, "m.FindNext", Kind::normal},
    {2, 1212, "m.FindPrev", Kind::normal},
    {2, 1266, "m.ViewSearchList", Kind::normal},
    sep(2),
    {2, 5039, "m.Replace", Kind::normal},
    sep(2),
    {3, 1267, "m.WebHistory", Kind::normal},
    {3, 1266, "m.ViewSearchList", Kind::normal},
    {3, 1264, "m.ViewObjects", Kind::normal},
    {3, 1265, "m.ViewUserPwd", Kind::normal},
    sep(3),
    {3, 1268, "m.OpenLinkInNewWindow", Kind::normal},
    {3, 1271, "m.NewTab", Kind::normal},
    sep(3),
    {3, 1269, "m.ViewGroupPane", Kind::check},
    {3, 1270, "m.ViewTreePane", Kind::check},
    {3, 1272, "m.ShowMainToolbar", Kind::check},
    {3, 1273, "m.ShowTabs", Kind::check},
    {3, 1274, "m.ShowTipBar", Kind::check},
    sep(3),
    {3, 1276, "m.Zoom", Kind::submenu, Sub::zoom},
    {4, 1299, "m.HTML", Kind::radio},
    {4, 1298, "m.PlainText", Kind::radio},
    sep(4),
    {4, 1300, "m.Outliner", Kind::check},
    {4, 1301, "m.ReadOnly", Kind::check},
    {5, 1302, "m.Preferences", Kind::normal},
    {5, 1303, "m.CustomStyle", Kind::normal},
    {5, 1304, "m.CreateDiary", Kind::normal},
    sep(5),
    {5, 1307, "m.SavePwd", Kind::normal},
    sep(5),
    {5, 1306, "m.Bookmark", Kind::normal},
    {5, 2, "m.ImportPage", Kind::normal},
    sep(5),
    {5, 3, "m.ClearCache", Kind::normal},
    sep(6),
    {6, 1312, "m.GrpHoriz", Kind::check},
    {6, 4, "m.ResetLayout", Kind::normal},
    {7, 5009, "m.Help", Kind::normal},
    {7, 1311, "m.TipOfDay", Kind::normal},
    {7, 1310, "m.CheckUpdate", Kind::normal},
    {7, 5014, "m.About", Kind::normal},
};

constexpr Tool tools[] = {
    {5002, "toolbar/NewDoc.png", "t.NewDoc", false},
    {1002, "toolbar/FileList.png", "t.OpenRecent2", false},
    {5000, "toolbar/OpenDoc.png", "t.OpenDoc", false},
    {5003, "toolbar/SaveDoc.png", "t.SaveDoc", false},
    {5032, "toolbar/Copy.png", "t.Copy", false},
    {5031, "toolbar/Cut.png", "t.Cut", false},
    {5033, "toolbar/Paste.png", "t.Paste", false},
    {1210, "toolbar/PasteText.png", "m.PasteText", false},
    {1269, "toolbar/Category.png", "m.ViewGroupPane", true},
    {1270, "toolbar/NaviTree.png", "m.ViewTreePane", true},
    {5035, "toolbar/Search.png", "m.SearchDoc", false},
    {1213, "toolbar/WebSearch.png", "m.WebSearch", false},
    {1267, "toolbar/WebHistory.png", "m.WebHistory", false},
    {1271, "toolbar/NewTab.png", "m.NewTab", false},
    {1268, "toolbar/NewWindow.png", "m.OpenLinkInNewWindow", false},
    {1264, "toolbar/ViewObjects.png", "m.ViewObjects", false},
    {1307, "toolbar/SavePwd.png", "m.SavePwd", false},
    {1306, "toolbar/Bookmark.png", "m.Bookmark", false},
};

constexpr int defaultLayout[] = {1, 2, 3, 4, 0, 5, 6, 7, 0, 9, 10, 0, 11, 12, 13, 14, 15, 16, 0, 17, 18};
constexpr int documentTools[] = {5003, 5031, 5033, 5035, 1268, 1264, 1306};
constexpr int defaultZoom[] = {50, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300};

constexpr int ruleIds[] = {5003, 5004, 1203, 1204, 1205, 5001, 5007, 5008, 5031, 5032, 5033,
                           1210, 5038, 5039, 1276, 1298, 1299, 1300, 1301, 1264, 1266, 1268,
                           1269, 1270, 1272, 1273, 1274, 1312, 1304, 1306, 2};

}  // namespace

std::span<const char* const> menuTitles() { return titles; }
std::span<const Entry> menuEntries() { return entries; }
std::span<const Tool> mainTools() { return tools; }
std::span<const int> defaultToolbarLayout() { return defaultLayout; }
std::span<const int> documentToolIds() { return documentTools; }
std::span<const int> updateUiIds() { return ruleIds; }

wxString fileLabel(const wxString& path) { return wxFileName(path).GetFullName(); }

std::vector<int> zoomSteps(PropSimple& settings) {
  std::vector<int> steps;
  // Pieces that hold no number do not count as steps.
  const wxString text = settings.get("zoom");
  for (const wxString& piece : wxSplit(text, ',', 0)) {
    long value = 0;
    if (piece.Strip(wxString::both).ToLong(&value)) steps.push_back(int(value));
  }
  if (steps.empty()) {
    settings.setInts("zoom", defaultZoom, int(std::size(defaultZoom)));
    steps.assign(std::begin(defaultZoom), std::end(defaultZoom));
  }
  if (steps.size() > size_t(zoomCount)) steps.resize(zoomCount);
  return steps;
}

std::vector<wxString> webSearchLabels(const PropSimple& settings) {
  std::vector<wxString> labels;
  for (int n = 1; n <= webSearchCount; ++n) {
    const wxString key = wxString::Format("webSearch%d", n);
    // The store answers an empty text for a key it does not hold, and an
    // engine stored without a value is of no use either: the list ends there.
    const wxString value = settings.get(key);
    if (value.empty()) break;
    labels.push_back(value.BeforeFirst(','));
  }
  return labels;
}

wxString windowLabel(const wxString& title, const wxString& newWindowText) {
  return title == "*" ? newWindowText : fileLabel(title);
}

wxString checkUpdateLabel(const wxString& format, const wxString& lastCheck) {
  const wxString value = lastCheck.empty() ? wxString("-") : lastCheck;
  // The format is the text table's: its first "%s" takes the value, which is
  // never read as a format itself.
  const int at = format.Find("%s");
  wxString before = at == wxNOT_FOUND ? format : format.Left(size_t(at));
  wxString after = at == wxNOT_FOUND ? wxString() : format.Mid(size_t(at) + 2);
  before.Replace("%%", "%");
  after.Replace("%%", "%");
  return at == wxNOT_FOUND ? before : before + value + after;
}

int checkedZoomItem(const std::vector<int>& zoom, int textZoom) {
  auto found = std::find(zoom.begin(), zoom.end(), textZoom);
  return zoomBase + (found == zoom.end() ? 0 : int(found - zoom.begin()));
}

ItemState itemState(int id, const WindowState& s, const std::vector<int>& zoom) {
  ItemState r;
  switch (id) {
    case 5003:
    case 5004:
    case 5001:
    case 1203:
    case 1205:
    case 1264:
    case 1268:
    case 1304: r.enabled = s.documentOpen; break;
    case 1204: r.enabled = s.documentOpen && s.documentHasFile; break;
    case 5007:
    case 5008:
    case 5039: r.enabled = s.editMode; break;
    case 5031:
    case 5038: r.enabled = s.canCut; break;
    case 5032: r.enabled = s.canCopy; break;
    case 5033:
    case 1210: r.enabled = s.canPaste; break;
    case 1266: r.enabled = s.searchListExists; break;
    case 1269: r.checked = s.groupPaneShown; break;
    case 1270: r.checked = s.treePaneShown; break;
    case 1272: r.checked = s.toolbarShown; break;
    case 1273: r.checked = s.tabsShown; break;
    case 1274: r.checked = s.stayOnTip; break;
    case 1276: r.checked = !zoom.empty(); break;
    case 1298:
    case 1299:
      r.enabled = s.ownNodePage && !s.nodeHasUrl;
      // Without a node there is no type to show.
      if (s.ownNodePage) r.checked = (id == 1299) == s.nodeIsHtml;
      break;
    case 1300:
      r.enabled = s.ownNodePage && s.nodeIsHtml;
      r.checked = s.nodeOutliner;
      break;
    case 1301:
      r.enabled = s.plainDocument;
      r.checked = !s.nodeEditable;
      break;
    case 1306:
      if (s.treeSelectsPageNode) r.enabled = s.documentOpen && s.webPageShown;
      break;
    case 2: r.enabled = s.documentOpen && s.webPageShown; break;
    case 1312:
      r.enabled = s.documentOpen;
      if (s.documentOpen) r.checked = s.groupsHorizontal;
      break;
    default: break;
  }
  return r;
}

}  // namespace Menus
