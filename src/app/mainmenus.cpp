#include "app/mainmenus.h"

#include <algorithm>
#include <memory>

#include <wx/accel.h>
#include <wx/frame.h>

#include "core/inipropsimple.h"
#include "core/recentlist.h"
#include "store/docmanager.h"
#include "ui/controls/menukeys.h"
#include "ui/controls/toolbarbuilder.h"

namespace {

wxString text(const char* key) { return constantText(key); }

// Items of the toolkit's stock ids get, on GTK, its accelerators (Ctrl+C on
// Copy, Ctrl+F on Find...): they would take those keys from the tree and the
// page. An item has only the accelerator its label carries.
void dropStockAccelerators(wxMenu* menu) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) dropStockAccelerators(item->GetSubMenu());
    if (item->GetItemLabel().Contains("\t")) continue;
    removeMenuShortcuts(item);
  }
}

// The item shows the key its label carries without answering it: the window's
// key handler or the page's editor does, and a shortcut of the menu as well
// would run the command twice.
void showKeyOnly(wxMenuItem* item) {
  const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
  if (!accel) return;
  const int flags = accel->GetFlags();
  showKeyBesideEntry(item, accel->GetKeyCode(),
                     ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) |
                         ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0) |
                         ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0));
}

// Removes the items base, base + 1, ... that the menu holds.
void clearListItems(wxMenu* menu, int base) {
  for (int n = int(menu->GetMenuItemCount()) - 1; n >= 0; --n)
    if (wxMenuItem* item = menu->FindChildItem(base + n)) menu->Destroy(item);
}

}  // namespace

MainMenus::MainMenus(wxFrame& frame, std::function<Menus::WindowState()> gather)
    : frame(frame), gather(std::move(gather)) {}

void MainMenus::createMenuBar() {
  const auto titles = Menus::menuTitles();
  wxMenu* menus[8];
  for (wxMenu*& menu : menus) menu = new wxMenu;
  searchMenu = menus[Menus::searchMenu];
  windowsMenu = menus[Menus::windowsMenu];
  for (const Menus::Entry& entry : Menus::menuEntries()) {
    wxMenu* menu = menus[entry.menu];
    switch (entry.kind) {
      case Menus::Kind::separator: menu->AppendSeparator(); break;
      case Menus::Kind::check: menu->AppendCheckItem(entry.id, text(entry.key), wxString()); break;
      case Menus::Kind::radio: menu->AppendRadioItem(entry.id, text(entry.key), wxString()); break;
      case Menus::Kind::submenu: {
        wxMenu* sub = nullptr;
        if (entry.sub == Menus::Sub::favourites) sub = favouritesMenu = new wxMenu;
        if (entry.sub == Menus::Sub::recent) sub = recentMenu = new wxMenu;
        if (entry.sub == Menus::Sub::zoom) sub = createZoomMenu();
        menu->Append(entry.id, text(entry.key), sub, wxString());
        break;
      }
      case Menus::Kind::normal: {
        wxString label = text(entry.key);
        if (entry.id == cmd::checkUpdate)
          label =
              Menus::checkUpdateLabel(label, settingsIni ? settingsIni->get("lastUpdateCheck") : wxString());
        menu->Append(entry.id, label, wxString());
        break;
      }
    }
  }
  auto* bar = new wxMenuBar;
  for (size_t i = 0; i < titles.size(); ++i) bar->Append(menus[i], text(titles[i]));
  frame.SetMenuBar(bar);
  for (wxMenu* menu : menus) dropStockAccelerators(menu);
  for (const Menus::Entry& entry : Menus::menuEntries())
    if (entry.keyAnsweredElsewhere)
      if (wxMenuItem* item = bar->FindItem(entry.id)) showKeyOnly(item);
  rebuildFavouritesMenu();
  rebuildRecentMenu();
  rebuildWebSearchItems();
}

wxMenu* MainMenus::createZoomMenu() {
  zoomMenu = new wxMenu;
  zoomList = settingsIni ? Menus::zoomSteps(*settingsIni) : std::vector<int>{};
  for (size_t i = 0; i < zoomList.size(); ++i)
    zoomMenu->AppendRadioItem(cmd::zoomBase + int(i), wxString::Format("%d%%", zoomList[i]), wxString());
  return zoomMenu;
}

void MainMenus::fillFileMenu(wxMenu* menu, int base, int count, const RecentList* list) {
  clearListItems(menu, base);
  if (!list) return;
  for (size_t i = 0; i < list->count() && i < size_t(count); ++i)
    menu->Append(base + int(i), Menus::fileLabel(list->at(i)), wxString());
}

void MainMenus::rebuildFavouritesMenu() {
  fillFileMenu(favouritesMenu, cmd::favouriteBase, cmd::favouriteCount, favouriteFiles);
}

void MainMenus::rebuildRecentMenu() {
  fillFileMenu(recentMenu, cmd::recentBase, cmd::recentCount, recentFiles);
}

void MainMenus::rebuildWebSearchItems() {
  for (int n = int(searchMenu->GetMenuItemCount()) - 1; n >= Menus::searchFixedCount; --n)
    searchMenu->Destroy(searchMenu->FindItemByPosition(size_t(n)));
  if (!settingsIni) return;
  const std::vector<wxString> labels = Menus::webSearchLabels(*settingsIni);
  for (size_t i = 0; i < labels.size(); ++i)
    searchMenu->Append(cmd::webSearchBase + int(i), labels[i], wxString());
}

void MainMenus::rebuildWindowItems() {
  while (windowsMenu->GetMenuItemCount() > 3) windowsMenu->Destroy(windowsMenu->FindItemByPosition(0));
  if (!docManager) return;
  const wxString newWindow = text("t.NewWin");
  for (size_t i = 0; i < size_t(cmd::windowCount); ++i) {
    const wxString title = docManager->title(i);
    if (title.empty()) break;
    windowsMenu->Insert(i, cmd::windowBase + int(i), Menus::windowLabel(title, newWindow), wxString());
  }
}

void MainMenus::popUpFileList() {
  const wxPoint at = frame.ScreenToClient(wxGetMousePosition());
  wxMenu popup;
  auto* favourites = new wxMenu;
  fillFileMenu(favourites, cmd::favouriteBase, cmd::favouriteCount, favouriteFiles);
  popup.Append(cmd::favouritesMenu, text("m.OpenFavourite"), favourites, wxString());
  fillFileMenu(&popup, cmd::recentBase, cmd::recentCount, recentFiles);
  frame.PopupMenu(&popup, at);
}

wxAuiToolBar* MainMenus::createMainToolbar(wxWindow* frame, ImageArchive& archive) {
  std::vector<ToolbarItem> items;
  for (const Menus::Tool& tool : Menus::mainTools())
    items.push_back(ToolbarItem{tool.id, tool.image, tool.toggle, tool.tipKey});
  const auto layout = Menus::defaultToolbarLayout();
  const int margins[4] = {5, 5, 2, 2};
  ToolbarBuilder builder(frame, archive, items, "maintoolbar", layout.data(), int(layout.size()), 0, margins,
                         2);
  return builder.toolbar;
}

void MainMenus::enableDocumentCommands(bool enable) {
  if (wxMenuBar* bar = frame.GetMenuBar()) bar->EnableTop(Menus::textMenuPosition, enable);
  if (!mainToolbar) return;
  for (int id : Menus::documentToolIds())
    if (mainToolbar->FindTool(id)) mainToolbar->EnableTool(id, enable && !Menus::isPending(id));
  mainToolbar->Refresh();
}

// ---------------------------------------------------------------- update-UI

// The items of `id` that an update-UI request is about. A menu of the bar asks
// for its own items, one request per menu holding the id, so only that menu's
// direct items are looked at: the idle pass asks for every item, and searching
// the whole bar for each would cost the pass a search per item. Any other
// asker (the toolbar, a pop-up menu, a direct call) sets the id's items in
// every menu of the bar: an id may stand in two menus (cmd::viewSearchList).
template <typename Set>
static void forItemsOf(wxMenuBar* bar, const wxObject* asker, int id, Set set) {
  if (!bar) return;
  if (auto* menu = dynamic_cast<const wxMenu*>(asker); menu && menu->GetMenuBar() == bar)
    if (wxMenuItem* item = menu->FindChildItem(id)) {
      set(item);
      return;
    }
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    if (wxMenuItem* item = bar->GetMenu(i)->FindItem(id)) set(item);
}

void MainMenus::enableItems(int id, bool enable, const wxObject* asker) {
  forItemsOf(frame.GetMenuBar(), asker, id, [enable](wxMenuItem* item) {
    if (item->IsEnabled() != enable) item->Enable(enable);
  });
}

void MainMenus::checkItems(int id, bool check, const wxObject* asker) {
  forItemsOf(frame.GetMenuBar(), asker, id, [check](wxMenuItem* item) {
    if (item->IsCheckable() && item->IsChecked() != check) item->Check(check);
  });
}

const Menus::WindowState& MainMenus::passState() {
  return passCache.get([this] {
    ++gathers;
    return gather();
  });
}

void MainMenus::updateUI(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  const Menus::Command* command = Menus::findCommand(id);
  if (!command) return;
  if (command->rule) {
    const Menus::WindowState& window = passState();
    const Menus::ItemState state = Menus::itemState(id, window);
    if (id == cmd::zoomMenu) {
      if (state.checked && zoomMenu)
        if (wxMenuItem* item = zoomMenu->FindChildItem(Menus::checkedZoomItem(zoomList, window.textZoom));
            item && !item->IsChecked())
          item->Check(true);
      return;
    }
    if (state.enabled) {
      const bool enable = *state.enabled && command->built;
      enableItems(id, enable, event.GetEventObject());
      // Paste and paste as text are one state.
      if (id == cmd::paste || id == cmd::pasteText)
        enableItems(id == cmd::paste ? cmd::pasteText : cmd::paste, enable);
      if (id == cmd::bookmark && mainToolbar && mainToolbar->FindTool(id) &&
          mainToolbar->GetToolEnabled(id) != enable) {
        mainToolbar->EnableTool(id, enable);
        mainToolbar->Refresh(false);
      }
    }
    if (state.checked) {
      checkItems(id, *state.checked, event.GetEventObject());
      if ((id == cmd::viewGroupPane || id == cmd::viewTreePane) && mainToolbar && mainToolbar->FindTool(id) &&
          mainToolbar->GetToolToggled(id) != *state.checked) {
        mainToolbar->ToggleTool(id, *state.checked);
        mainToolbar->Refresh(false);
      }
    }
  }
  // Entries and tools of commands still to come stay disabled whatever their rule says.
  if (!command->built) disablePending(id, event.GetEventObject());
}

void MainMenus::disablePending(int id, const wxObject* asker) {
  enableItems(id, false, asker);
  if (mainToolbar && mainToolbar->FindTool(id) && mainToolbar->GetToolEnabled(id)) {
    mainToolbar->EnableTool(id, false);
    mainToolbar->Refresh(false);
  }
}

wxString MainMenus::highlightTip(int id) const {
  if (auto i = Menus::indexIn(id, cmd::recentBase, cmd::recentCount))
    return recentFiles && *i < recentFiles->count() ? recentFiles->at(*i) : wxString();
  if (auto f = Menus::indexIn(id, cmd::favouriteBase, cmd::favouriteCount))
    return favouriteFiles && *f < favouriteFiles->count() ? favouriteFiles->at(*f) : wxString();
  if (auto w = Menus::indexIn(id, cmd::windowBase, cmd::windowCount))
    return docManager ? docManager->title(*w) : wxString();
  return {};
}
