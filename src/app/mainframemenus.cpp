// The main window's menu bar and main toolbar: built from the tables of
// app/menutables.h, the lists rebuilt while the window lives (favourite and
// recent files, web search engines, windows), the enabling and checking of
// entries and tools, the highlight tip and the window's keys.
#include <cmath>

#include <gtk/gtk.h>

#include <wx/filename.h>

#include "app/mainframe.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/log.h"
#include "core/recentlist.h"
#include "page/tabpage.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/toolbarbuilder.h"
#include "webcontrol/iwebcontrol.h"

namespace {

// Menus and tools are built once from tables, and after that they are only adjusted in place.
// createMenuBar must run before the rebuild functions, because they use the menu pointers it
// stores without testing them. An item's id is its range's base plus its index in the list, so
// handlers turn an id back into a list entry by subtraction. Update events read one snapshot of
// the window per pass through passState, turn it into a rule for the id and write only states that
// differ. A command that counts as pending ends up disabled whatever its rule says.
wxString text(const char* key) { return constantText(key); }

// Items of the toolkit's stock ids get, on GTK, its accelerators (Ctrl+C on
// Copy, Ctrl+F on Find...): they would take those keys from the tree and the
// page. An item has only the accelerator its label carries.
void dropStockAccelerators(wxMenu* menu) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) dropStockAccelerators(item->GetSubMenu());
    // A tab in the label means the item carries an accelerator of its own, which must survive, so
    // the item is left alone.
    if (item->GetItemLabel().Contains("\t")) continue;
    GtkWidget* widget = item->GetMenuItem();
    if (!widget) continue;
    // The list is a fresh container around closures the widget still owns. Disconnecting one
    // therefore does not upset the walk, and only the list itself is freed afterwards.
    GList* closures = gtk_widget_list_accel_closures(widget);
    for (GList* at = closures; at; at = at->next) {
      auto* closure = static_cast<GClosure*>(at->data);
      if (GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure))
        gtk_accel_group_disconnect(group, closure);
    }
    g_list_free(closures);
  }
}

// Removes the items base, base + 1, ... that the menu holds.
void clearListItems(wxMenu* menu, int base) {
  // The count is read once, before anything is destroyed. List ids run without gaps from base, so
  // a menu holding three files is searched for base + 2, base + 1 and base. Other items in the
  // menu only add lookups that find nothing.
  for (int n = int(menu->GetMenuItemCount()) - 1; n >= 0; --n)
    if (wxMenuItem* item = menu->FindChildItem(base + n)) menu->Destroy(item);
}

}  // namespace

// An id that is neither listed here nor in the two file ranges counts as pending, so a new command
// stays disabled until it is added.
bool MainFrame::isPendingCommand(int id) {
  switch (id) {
    case cmd::newDocument:
    case cmd::open:
    case cmd::favouritesMenu:
    case cmd::recentMenu:
    case cmd::recentDropDown:
    case cmd::save:
    case cmd::saveAs:
    case cmd::password:
    case cmd::closeDocument:
    case cmd::exit:
    case cmd::viewGroupPane:
    case cmd::viewTreePane:
    case cmd::zoomMenu:
    case cmd::tipOfDay: return false;
    default:
      // The favourite and recent files open through their handlers; zoom
      // steps, web search engines and windows wait for theirs.
      return !Menus::indexIn(id, cmd::favouriteBase, cmd::favouriteCount) &&
             !Menus::indexIn(id, cmd::recentBase, cmd::recentCount);
  }
}

void MainFrame::createMenuBar() {
  const auto titles = Menus::menuTitles();
  // The tables must fit this array: an entry's menu number has to be 0 to 7, and there may be at
  // most eight titles. Nothing here checks either.
  wxMenu* menus[8];
  for (wxMenu*& menu : menus) menu = new wxMenu;
  // These positions must follow the order of the menu titles; moving a menu in the table means
  // changing its number here too.
  fileMenu = menus[0];
  searchMenu = menus[2];
  windowsMenu = menus[6];
  for (const Menus::Entry& entry : Menus::menuEntries()) {
    wxMenu* menu = menus[entry.menu];
    switch (entry.kind) {
      case Menus::Kind::separator: menu->AppendSeparator(); break;
      case Menus::Kind::check: menu->AppendCheckItem(entry.id, text(entry.key), wxString()); break;
      case Menus::Kind::radio: menu->AppendRadioItem(entry.id, text(entry.key), wxString()); break;
      case Menus::Kind::submenu: {
        wxMenu* sub = nullptr;
        // The favourite and recent submenus are only created and remembered here. They are filled
        // once the bar stands, while the zoom submenu arrives complete.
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
  SetMenuBar(bar);
  // This reaches the table's entries and the zoom steps; the file and search lists are appended
  // later and do not pass through it.
  for (wxMenu* menu : menus) dropStockAccelerators(menu);
  rebuildFavouritesMenu();
  rebuildRecentMenu();
  // The handler reads nothing from its event, so an empty one serves for the first filling.
  wxCommandEvent none;
  onWebSearchListChanged(none);
}

wxMenu* MainFrame::createZoomMenu() {
  zoomMenu = new wxMenu;
  // The list is kept because a step's position is also its id offset: the third step is zoomBase +
  // 2. Update events use the same list to find the item to tick. Without settings both the list
  // and the menu stay empty.
  zoomList = settingsIni ? Menus::zoomSteps(*settingsIni) : std::vector<int>{};
  for (size_t i = 0; i < zoomList.size(); ++i)
    zoomMenu->AppendRadioItem(cmd::zoomBase + int(i), wxString::Format("%d%%", zoomList[i]), wxString());
  return zoomMenu;
}

// Old items go first, so a null list leaves the menu without files. At most count entries are
// added, which keeps the ids inside their range.
void MainFrame::fillFileMenu(wxMenu* menu, int base, int count, const RecentList* list) {
  clearListItems(menu, base);
  if (!list) return;
  for (size_t i = 0; i < list->count() && i < size_t(count); ++i)
    menu->Append(base + int(i), Menus::fileLabel(list->at(i)), wxString());
}

void MainFrame::rebuildFavouritesMenu() {
  fillFileMenu(favouritesMenu, cmd::favouriteBase, cmd::favouriteCount, favouriteFiles);
}

void MainFrame::rebuildRecentMenu() {
  fillFileMenu(recentMenu, cmd::recentBase, cmd::recentCount, recentFiles);
}

void MainFrame::onWebSearchListChanged(wxCommandEvent&) {
  // Going from the end keeps the remaining positions valid. If four entries were fixed and the
  // menu held six, positions 5 and 4 would be destroyed.
  for (int n = int(searchMenu->GetMenuItemCount()) - 1; n >= Menus::searchFixedCount; --n)
    searchMenu->Destroy(searchMenu->FindItemByPosition(size_t(n)));
  if (!settingsIni) return;
  const std::vector<wxString> labels = Menus::webSearchLabels(*settingsIni);
  for (size_t i = 0; i < labels.size(); ++i)
    searchMenu->Append(cmd::webSearchBase + int(i), labels[i], wxString());
}

// Window entries stand above the menu's last three items, which stay. The front item is destroyed
// until three are left, then the titles are inserted from position 0 in the manager's order.
void MainFrame::onWindowListChanged(wxCommandEvent&) {
  while (windowsMenu->GetMenuItemCount() > 3) windowsMenu->Destroy(windowsMenu->FindItemByPosition(0));
  if (!docManager) return;
  const wxString newWindow = text("t.NewWin");
  for (size_t i = 0; i < size_t(cmd::windowCount); ++i) {
    const wxString title = docManager->title(i);
    // The first empty title ends the list, even if the range has ids left.
    if (title.empty()) break;
    windowsMenu->Insert(i, cmd::windowBase + int(i), Menus::windowLabel(title, newWindow), wxString());
  }
}

void MainFrame::onRecentDropDown(wxCommandEvent&) {
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  wxMenu popup;
  // The submenu belongs to the popup once appended and goes with it on return. Its items carry the
  // same ids as those in the menu bar, so the same handlers open the files.
  auto* favourites = new wxMenu;
  fillFileMenu(favourites, cmd::favouriteBase, cmd::favouriteCount, favouriteFiles);
  popup.Append(cmd::favouritesMenu, text("m.OpenFavourite"), favourites, wxString());
  fillFileMenu(&popup, cmd::recentBase, cmd::recentCount, recentFiles);
  PopupMenu(&popup, at);
}

wxAuiToolBar* MainFrame::createMainToolbar(wxWindow* frame, ImageArchive& archive) {
  std::vector<ToolbarItem> items;
  // A tool keeps its command id, by which the update functions find it on the toolbar again.
  for (const Menus::Tool& tool : Menus::mainTools())
    items.push_back(ToolbarItem{tool.id, tool.image, tool.toggle, tool.tipKey});
  const auto layout = Menus::defaultToolbarLayout();
  const int margins[4] = {5, 5, 2, 2};
  ToolbarBuilder builder(frame, archive, items, "maintoolbar", layout.data(), int(layout.size()), 0, margins,
                         2);
  return builder.toolbar;
}

void MainFrame::enableDocumentCommands(bool enable) {
  if (wxMenuBar* bar = GetMenuBar()) bar->EnableTop(Menus::textMenuPosition, enable);
  if (!mainToolbar) return;
  // Opening a document does not wake every tool: pending ones stay disabled. The text menu is
  // switched as a whole, even when there is no toolbar yet.
  for (int id : Menus::documentToolIds())
    if (mainToolbar->FindTool(id)) mainToolbar->EnableTool(id, enable && !isPendingCommand(id));
  mainToolbar->Refresh();
}

// ---------------------------------------------------------------- update-UI

void MainFrame::enableItems(int id, bool enable) {
  wxMenuBar* bar = GetMenuBar();
  // An id may stand in two menus (1266): every item of it is set.
  for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
    if (wxMenuItem* item = bar->GetMenu(i)->FindItem(id); item && item->IsEnabled() != enable)
      item->Enable(enable);
}

void MainFrame::checkItems(int id, bool check) {
  wxMenuBar* bar = GetMenuBar();
  // FindItem also looks into submenus but returns one item per top-level menu. Plain items are
  // passed over, since only checkable ones can take a tick.
  for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
    if (wxMenuItem* item = bar->GetMenu(i)->FindItem(id);
        item && item->IsCheckable() && item->IsChecked() != check)
      item->Check(check);
}

Menus::WindowState MainFrame::commandState() {
  ++testSeamStateGathers;
  Menus::WindowState s;
  s.documentOpen = db && db->isOpen();
  s.documentHasFile = s.documentOpen && !db->fileName.empty();
  s.searchListExists = searchList != nullptr;
  s.groupPaneShown = manager.GetPane("group").IsShown();
  s.treePaneShown = manager.GetPane("tree").IsShown();
  s.toolbarShown = manager.GetPane("maintoolbar").IsShown();
  // A tab strip of height 0 or 1 counts as hidden.
  s.tabsShown = book && book->GetTabCtrlHeight() > 1;
  s.stayOnTip = settingsIni && settingsIni->getInt("stayonTip") != 0;
  s.groupsHorizontal = s.documentOpen && db->getProjectInt(Key::Glay) == 1;
  TabPage* page = book ? currentPage() : nullptr;
  // Without a page, the page and node fields keep the defaults of WindowState.
  if (!page) return s;
  // The clipboard states are the browser layer's cache of what the engine
  // last told: nothing here waits for the engine.
  const IWebControl* web = page->browser();
  s.editMode = page->isEditMode();
  s.canCut = web->CanCutSelection();
  s.canCopy = web->CanCopySelection();
  s.canPaste = web->CanPaste();
  // Rounding matters because a factor may be stored slightly below its value: just under 1.15
  // gives 115, where truncation would give 114.
  s.textZoom = int(std::lround(web->GetTextZoom() * 100));
  s.ownNodePage = page->isNodeMode();
  s.plainDocument = page->isPlainDocument();
  s.nodeEditable = page->isNodeEditable();
  s.webPageShown = page->isWebPageShown();
  // A page may have no node; the node fields then keep their defaults.
  if (Node* node = page->node()) {
    s.nodeHasUrl = !node->getAttr(Key::url).empty();
    s.nodeIsHtml = node->getAttr(Key::m) == "text/html";
    s.nodeOutliner = !node->getAttr(Key::ol).empty();
    s.treeSelectsPageNode = s.documentOpen && treePanel()->getSelectedNode() == node;
  }
  return s;
}

// The first request of a pass gathers the state and later ones reuse it, so a change made during
// the pass shows only in the next. The reference points at the cache, which the next gather
// overwrites.
const Menus::WindowState& MainFrame::passState() {
  const uint64_t pass = UpdatePass::current();
  if (passStateNumber != pass) {
    passStateCache = commandState();
    passStateNumber = pass;
  }
  return passStateCache;
}

void MainFrame::DoMenuUpdates(wxMenu* menu) {
  // The pass ends before the base class sends its update events, so an opening menu is judged by a
  // new snapshot.
  UpdatePass::end();
  wxFrame::DoMenuUpdates(menu);
}

void MainFrame::UpdateWindowUI(long flags) {
  UpdatePass::end();
  wxFrame::UpdateWindowUI(flags);
}

void MainFrame::onUpdateUI(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  const Menus::WindowState& window = passState();
  const Menus::ItemState state = Menus::itemState(id, window, zoomList);
  // The submenu's own entry stands for the whole radio group: its event ticks the step matching
  // the page's zoom. If no item matches, the ticks stay as they are.
  if (id == cmd::zoomMenu) {
    if (state.checked && zoomMenu)
      if (wxMenuItem* item = zoomMenu->FindChildItem(Menus::checkedZoomItem(zoomList, window.textZoom));
          item && !item->IsChecked())
        item->Check(true);
    return;
  }
  // An unset rule means no opinion, and the items keep their present state.
  if (state.enabled) {
    const bool enable = *state.enabled && !isPendingCommand(id);
    enableItems(id, enable);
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
    checkItems(id, *state.checked);
    // These two tools mirror their panes, so a pane closed by its own close box also releases its
    // tool on a later pass.
    if ((id == cmd::viewGroupPane || id == cmd::viewTreePane) && mainToolbar && mainToolbar->FindTool(id) &&
        mainToolbar->GetToolToggled(id) != *state.checked) {
      mainToolbar->ToggleTool(id, *state.checked);
      mainToolbar->Refresh(false);
    }
  }
  // Entries and tools of commands still to come stay disabled whatever their rule says.
  if (isPendingCommand(id)) onUpdatePending(event);
}

void MainFrame::onUpdatePending(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  enableItems(id, false);
  // The toolbar is redrawn only when the tool was still enabled, so repeated passes cost no
  // repaint.
  if (mainToolbar && mainToolbar->FindTool(id) && mainToolbar->GetToolEnabled(id)) {
    mainToolbar->EnableTool(id, false);
    mainToolbar->Refresh(false);
  }
}

// ---------------------------------------------------------------- highlight, keys, panes

void MainFrame::onMenuHighlight(wxMenuEvent& event) {
  const int id = event.GetMenuId();
  wxString tip;
  // The menu may be older than its list, so the index is checked before the file is read. The tip
  // is the list's own text, not the item's label, and the duration 0 passed below selects the
  // default.
  if (auto i = Menus::indexIn(id, cmd::recentBase, cmd::recentCount)) {
    if (recentFiles && *i < recentFiles->count()) tip = recentFiles->at(*i);
  } else if (auto f = Menus::indexIn(id, cmd::favouriteBase, cmd::favouriteCount)) {
    if (favouriteFiles && *f < favouriteFiles->count()) tip = favouriteFiles->at(*f);
  } else if (auto w = Menus::indexIn(id, cmd::windowBase, cmd::windowCount)) {
    if (docManager) tip = docManager->title(*w);
  }
  // Not passed on: no status-bar help either way.
  if (!tip.empty()) showTip(tip, 0);
}

void MainFrame::onKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Only Control is tested, so Ctrl+Shift+S saves as well.
  if (key == 'S' && event.ControlDown()) {
    wxCommandEvent save(wxEVT_MENU, cmd::save);
    save.SetInt(0);  // the user's save, not an autosave
    onSave(save);
  } else if (key == WXK_F1) {
    wxCommandEvent toggle(wxEVT_MENU, cmd::toggleEditMode);
    onToggleEditMode(toggle);
  } else if (key == WXK_F5) {
    wxCommandEvent toggle(wxEVT_MENU, cmd::toggleNavMode);
    onToggleNavMode(toggle);
  } else {
    // Other keys must be passed on, or typing in a page would stop, since makePage binds this
    // handler there too. The handled keys end here and do not reach the engine.
    event.Skip();
  }
}

// A pane's close box: the manager closes it as usual; View brings it back.
void MainFrame::onPaneClose(wxAuiManagerEvent&) {}

void MainFrame::togglePane(const char* name) {
  wxAuiPaneInfo& pane = manager.GetPane(name);
  // An unknown name yields an invalid pane record, which must not be changed.
  if (!pane.IsOk()) return;
  if (pane.IsShown()) {
    // It comes back at the size it has now.
    if (pane.window) pane.BestSize(pane.window->GetSize());
    pane.Hide();
  } else {
    pane.Show();
  }
  // Hide, Show and BestSize only alter the pane's record; the layout follows with this call.
  manager.Update();
}

void MainFrame::onViewGroupPane(wxCommandEvent&) { togglePane("group"); }

void MainFrame::onViewTreePane(wxCommandEvent&) { togglePane("tree"); }

// ---------------------------------------------------------------- favourite and recent files

void MainFrame::onOpenFavourite(wxCommandEvent& event) {
  auto i = Menus::indexIn(event.GetId(), cmd::favouriteBase, cmd::favouriteCount);
  // An item of a list that has since become shorter does nothing.
  if (!i || !favouriteFiles || *i >= favouriteFiles->count()) return;
  // The result is ignored: unlike a recent file, a favourite that fails to open stays in its list.
  openDocument(favouriteFiles->at(*i));
}

void MainFrame::onOpenRecent(wxCommandEvent& event) {
  auto i = Menus::indexIn(event.GetId(), cmd::recentBase, cmd::recentCount);
  if (!i || !recentFiles || *i >= recentFiles->count()) return;
  const wxString path = recentFiles->at(*i);
  if (openDocument(path)) return;
  // A file that no longer opens leaves the list (found again by its path:
  // the list may have changed while the failure was told).
  for (size_t k = 0; k < recentFiles->count(); ++k)
    if (recentFiles->at(k) == path) {
      // Removal shifts the later entries, so the loop stops at the first match.
      recentFiles->removeAt(k);
      if (docManager) docManager->broadcast1428();
      break;
    }
}
