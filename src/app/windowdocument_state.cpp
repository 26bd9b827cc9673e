// The window's state: written into the document (place, size, panes, the
// pages' scroll positions, the tabs and the groups), read back from it when
// a file opens, and written into "settings.ini" when the window goes.
#include <optional>

#include <gtk/gtk.h>

#include <wx/aui/aui.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "app/mainframe.h"
#include "app/model/savedtabs.h"
#include "app/model/windowlayout.h"
#include "app/windowdocument.h"
#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "ui/controls/articlepane.h"

namespace {

const char* const paneNames[] = {"tree", "group", "notebook"};
const char* const paneSettings[] = {"paneTree", "paneGroup", "paneNotebook"};
const int32_t paneKeys[] = {Key::paneTree, Key::paneGroup, Key::paneNotebook};

// The window's own size, without the window manager's decorations. A new
// window is made at this size whatever the decorations turn out to be (they
// are not known before it is on the screen), so that is the size stored: the
// outer size would grow by the decorations at every start.
wxSize ownSize(wxFrame& frame) {
  wxSize size = frame.GetSize();
  if (auto* widget = static_cast<GtkWidget*>(frame.GetHandle()); widget && GTK_IS_WINDOW(widget))
    gtk_window_get_size(GTK_WINDOW(widget), &size.x, &size.y);
  return size;
}

WindowLayout::WindowNow windowNow(wxFrame& frame, wxAuiNotebook& book, wxAuiManager& layout) {
  WindowLayout::WindowNow now;
  const wxPoint position = frame.GetPosition();
  const wxSize size = ownSize(frame);
  now.x = position.x;
  now.y = position.y;
  now.width = size.x;
  now.height = size.y;
  now.maximized = frame.IsMaximized();
  now.minimized = frame.IsIconized();
  now.tabsShown = book.GetTabCtrlHeight() >= 2;
  now.toolbarShown = layout.GetPane("maintoolbar").IsShown();
  return now;
}

}  // namespace

bool WindowDocument::keepsOwnLayout() {
  return settingsIni && settingsIni->getInt("currentWinPosSizeOnOpen") != 0;
}

void WindowDocument::storeSettingsLayout() {
  const WindowLayout::WindowNow now = windowNow(window, panes.book, panes.layout);
  if (!settingsIni || keepLayoutSetting || !WindowLayout::storesSettingsLayout(now)) return;
  const WindowValue stored = WindowValue::fromInts(settingsIni->getIntVector("window"));
  if (const auto fresh = WindowLayout::settingsWindowValue(stored, now)) {
    const std::vector<int> values = fresh->toInts();
    settingsIni->setInts("window", values.data(), int(values.size()));
  }
  wxWindow* windows[3] = {&panes.navigator, &panes.groups, &panes.article};
  for (int i = 0; i < 3; ++i) {
    wxAuiPaneInfo& pane = panes.layout.GetPane(windows[i]);
    if (!pane.IsOk()) continue;
    pane.BestSize(windows[i]->GetSize());
    wxString text = panes.layout.SavePaneInfo(pane);
    if (text != settingsIni->get(paneSettings[i])) settingsIni->set(paneSettings[i], text);
  }
}

void WindowDocument::restoreWindowFromDocument() {
  const WindowValue stored = WindowValue::fromInts(document.getProjectIntList(Key::window));
  const wxSize display = wxGetDisplaySize();
  const auto restore = WindowLayout::restoreFromDocument(stored, display.x, display.y);
  if (!restore) return;
  // The panes are laid out twice below, and each time wxAUI draws at once:
  // the window is drawn once, when it is next painted.
  wxWindowUpdateLocker noDraws(&window);
  if (restore->width) {
    // Stored is the window's own size: the decorations known by now come on top.
    const wxSize decorations = window.GetSize() - ownSize(window);
    window.SetSize(restore->x, restore->y, *restore->width + decorations.x, *restore->height + decorations.y);
  } else
    window.Move(restore->x, restore->y);
  if (restore->maximized && *restore->maximized != window.IsMaximized()) window.Maximize(*restore->maximized);
  if (restore->tabsShown) panes.book.SetTabCtrlHeight(*restore->tabsShown ? -1 : 0);
  if (restore->toolbarShown) panes.layout.GetPane("maintoolbar").Show(*restore->toolbarShown);
  wxAuiManager& layout = panes.layout;
  wxAuiPaneInfo paneInfo[3];
  wxWindow* windows[3] = {&panes.navigator, &panes.groups, &panes.article};
  if (!document.getProjectAttr(Key::paneTree).empty()) {
    for (int i = 0; i < 3; ++i) layout.LoadPaneInfo(document.getProjectAttr(paneKeys[i]), paneInfo[i]);
  } else {
    // A document of the older layout: widths and heights only.
    const WindowLayout::OlderPanes older = WindowLayout::olderLayoutPanes(stored, window.GetSize().x);
    paneInfo[0].Left().BestSize(older.tree.width, older.tree.height).Show(older.tree.shown);
    paneInfo[1].Left().BestSize(older.group.width, older.group.height).Show(older.group.shown);
    paneInfo[2].CentrePane();
  }
  for (wxWindow* pane : windows) layout.DetachPane(pane);
  layout.Update();
  for (int i = 0; i < 3; ++i) paneInfo[i].Name(paneNames[i]);
  paneInfo[0].Floatable().PinButton(false).Dockable().Movable().Caption(constantText("t.Navigator"));
  paneInfo[1].Floatable().PinButton(false).Dockable().Movable().MaximizeButton(false).Caption(
      constantText("t.Category"));
  for (int i = 0; i < 3; ++i) layout.AddPane(windows[i], paneInfo[i]);
  layout.Update();
}

void WindowDocument::saveWindowState() {
  if (!document.isOpen()) return;
  DocumentStoreGuard guard;
  // The window's state is kept with the next save; on its own it asks for none.
  Database::LayoutWrites layout(document);
  const WindowLayout::WindowNow now = windowNow(window, panes.book, panes.layout);
  if (WindowLayout::storesDocumentLayout(now, keepsOwnLayout(), saveFlag(SaveFlag::windowLayout))) {
    const WindowValue stored = WindowValue::fromInts(document.getProjectIntList(Key::window));
    if (const auto fresh = WindowLayout::documentWindowValue(stored, now))
      document.setProjectIntList(Key::window, fresh->toInts());
    wxWindow* windows[3] = {&panes.navigator, &panes.groups, &panes.article};
    for (int i = 0; i < 3; ++i) {
      wxAuiPaneInfo& pane = panes.layout.GetPane(windows[i]);
      if (!pane.IsOk()) continue;
      if (i == 2 || pane.IsShown()) pane.BestSize(windows[i]->GetSize());
      wxString text = panes.layout.SavePaneInfo(pane);
      if (text != document.getProjectAttr(paneKeys[i])) document.setProjectAttr(paneKeys[i], text);
    }
  }
  std::optional<ScrollMap> positions;
  if (docManager) positions = docManager->scrollPositionsOf(document.serial);
  if (positions)
    for (const auto& [nodeId, place] : *positions) {
      Node* node = document.getNode(nodeId);
      if (!node) continue;
      wxString value = place.first == 0 && place.second == 0
                           ? wxString()
                           : wxString::Format("%d,%d", place.first, place.second);
      if (node->getAttr(Key::scr) == value) continue;
      if (value.empty())
        node->removeAttr(Key::scr);
      else
        node->setAttr(Key::scr, value);
    }
  // The tabs, and the group the window shows.
  std::vector<TabState> tabs;
  wxAuiNotebook& book = panes.book;
  int selectedTab = book.GetSelection();
  for (size_t i = 0; i < book.GetPageCount(); ++i) {
    auto* page = dynamic_cast<TabPage*>(book.GetPage(i));
    if (!page) continue;
    TabState tab;
    tab.group = page->group();
    tab.nodeMode = page->isNodeMode();
    tab.node = page->node() ? page->node()->id : 0;
    tab.address = page->getCurrentUrl();
    tab.selected = int(i) == selectedTab;
    tabs.push_back(tab);
  }
  wxString list = formatSavedTabs(tabs, serverBaseUrl, saveFlag(SaveFlag::outsideTabs) == '1');
  Node* group = panes.groups.currentGroupNode();
  if (list.empty() && group)
    list = wxString::Format("%ld/%ld", long(group->id), long(group->getInt(Key::grpsel)));
  bool keepTabs = saveFlag(SaveFlag::tabsAndGroups) == '1';
  if (keepTabs && list != document.getProjectAttr(Key::pgs)) document.setProjectAttr(Key::pgs, list);
  panes.groups.save();
  if (keepTabs && group && group->id != document.getProjectInt(Key::grp))
    document.setProjectInt(Key::grp, group->id);
}
