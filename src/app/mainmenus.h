// The menus of a main window: its menu bar and main toolbar made from the
// command table (app/model/commandtable.h), the lists rebuilt while the
// window lives (favourite and recent files, web search engines, windows,
// the file-list pop-up), the enabling of the document's commands, and the
// update-UI pass that sets the entries and the tools from the window's state.
#pragma once

#include <functional>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include "app/model/commandtable.h"
#include "app/model/updatepass.h"
#include "app/updatepasswatch.h"

class ImageArchive;
class RecentList;
class wxFrame;
class wxUpdateUIEvent;

class MainMenus {
 public:
  // The menus of `frame`; `gather` reads what update-UI shows of the window.
  MainMenus(wxFrame& frame, std::function<Menus::WindowState()> gather);

  // The eight menus with their submenus and lists, set on the frame as its bar.
  void createMenuBar();
  // The zoom submenu from the setting "zoom" (its steps are kept for update-UI).
  wxMenu* createZoomMenu();
  // The toolbar of the table's tools as the layout "maintoolbar" places them.
  static wxAuiToolBar* createMainToolbar(wxWindow* frame, ImageArchive& archive);
  // The window keeps this toolbar as its main toolbar.
  void takeMainToolbar(wxAuiToolBar* toolbar) { mainToolbar = toolbar; }
  wxAuiToolBar* toolbar() const { return mainToolbar; }

  void enableDocumentCommands(bool enable);
  void rebuildFavouritesMenu();
  void rebuildRecentMenu();
  // The Search menu's engines from "webSearch1" on.
  void rebuildWebSearchItems();
  // The Windows menu's windows, in docManager's order.
  void rebuildWindowItems();
  // The file-list tool's pop-up at the mouse: the favourites submenu, then the recent files.
  void popUpFileList();

  // The entries and tools of the update-UI event's id, as its rule and the
  // table's pending list say; the event itself is never filled in.
  void updateUI(wxUpdateUIEvent& event);
  // The tip for a highlighted entry: the full path of a favourite or recent
  // file, the title of a window; empty for any other entry.
  wxString highlightTip(int id) const;
  int stateGathers() const { return gathers; }

 private:
  void fillFileMenu(wxMenu* menu, int base, int count, const RecentList* list);
  // `asker`: the update-UI event's object (see forItemsOf).
  void enableItems(int id, bool enable, const wxObject* asker = nullptr);
  void checkItems(int id, bool check, const wxObject* asker = nullptr);
  // Keeps the entries and tools of a command still to come disabled.
  void disablePending(int id, const wxObject* asker = nullptr);
  const Menus::WindowState& passState();

  wxFrame& frame;
  std::function<Menus::WindowState()> gather;
  wxMenu* favouritesMenu = nullptr;
  wxMenu* recentMenu = nullptr;
  wxMenu* searchMenu = nullptr;
  wxMenu* zoomMenu = nullptr;
  wxMenu* windowsMenu = nullptr;
  std::vector<int> zoomList;  // the steps of the zoom submenu, as it was built
  wxAuiToolBar* mainToolbar = nullptr;
  UpdatePass::Watch passWatch;
  UpdatePass::Cache<Menus::WindowState> passCache;
  int gathers = 0;
};
