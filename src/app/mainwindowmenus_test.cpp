// The main window's menu bar, main toolbar and update-UI, made from its
// command table: the bar's entries, the lists rebuilt at run time, the
// toolbar layout and the update passes, read back from the real window.
#include "app/mainwindow_test.h"

namespace {

// Every menu item's (id, kind, label) in order, the submenus' own items left out.
struct SeenItem {
  int id;
  wxItemKind kind;
  bool submenu;
  wxString label;
};
std::vector<SeenItem> itemsOf(wxMenu* menu) {
  std::vector<SeenItem> items;
  for (wxMenuItem* item : menu->GetMenuItems())
    items.push_back({item->IsSeparator() ? 0 : item->GetId(), item->GetKind(), item->IsSubMenu(),
                     item->GetItemLabelText()});
  return items;
}

wxMenu* submenuOf(wxMenuBar* bar, int id) {
  wxMenuItem* item = bar->FindItem(id);
  return item ? item->GetSubMenu() : nullptr;
}

std::vector<int> idsOf(wxMenu* menu) {
  std::vector<int> ids;
  for (wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->IsSeparator() ? 0 : item->GetId());
  return ids;
}

}  // namespace

// With a text table whose values are their keys, the bar shows the table of
// the menus as it stands: ids, kinds and labels in order, the Windows menu
// with the open windows above its three fixed items, and no accelerator the
// labels do not carry.
TEST_F(MainWindowTest, MenuBarIsBuiltFromItsTable) {
  IniPropSimple* keys = new IniPropSimple(wxString());
  for (const Menus::Entry& entry : Menus::menuEntries())
    if (entry.kind != Menus::Kind::separator) keys->set(entry.key, entry.key);
  for (const char* title : Menus::menuTitles()) keys->set(title, title);
  keys->set("m.CheckUpdate", "m.CheckUpdate %s");
  keys->set("t.NewWin", "t.NewWin");
  // Two labels carry their keys, one of them on a stock id.
  keys->set("m.Save", "m.Save\tCtrl+S");
  keys->set("m.ViewObjects", "m.ViewObjects\tF7");
  ScopedGlobal<IniPropSimple*> table(constantsIni, keys);
  settingsIni->remove("lastUpdateCheck");
  auto* window = new MainFrame("menus", wxPoint(0, 0), wxSize(900, 600));
  wxMenuBar* bar = window->GetMenuBar();
  // The window list as docManager's broadcast has it rebuilt.
  wxCommandEvent windowList(wxEVT_MENU, cmd::windowListChanged);
  window->GetEventHandler()->ProcessEvent(windowList);
  ASSERT_EQ(bar->GetMenuCount(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(bar->GetMenuLabelText(i), Menus::menuTitles()[i]) << i;

  std::vector<std::vector<SeenItem>> expected(8);
  // Two windows are registered: the fixture's and this one, neither with a document.
  for (size_t i = 0; i < docManager->count(); ++i)
    expected[6].push_back({int(cmd::windowBase + i), wxITEM_NORMAL, false, "t.NewWin"});
  ASSERT_EQ(docManager->count(), 2u);
  for (const Menus::Entry& entry : Menus::menuEntries()) {
    wxItemKind kind = entry.kind == Menus::Kind::check       ? wxITEM_CHECK
                      : entry.kind == Menus::Kind::radio     ? wxITEM_RADIO
                      : entry.kind == Menus::Kind::separator ? wxITEM_SEPARATOR
                                                             : wxITEM_NORMAL;
    wxString label = keys->get(entry.key).BeforeFirst('\t');
    if (entry.id == cmd::checkUpdate) label = "m.CheckUpdate -";
    expected[entry.menu].push_back({entry.id, kind, entry.kind == Menus::Kind::submenu, label});
  }
  for (size_t m = 0; m < 8; ++m) {
    std::vector<SeenItem> seen = itemsOf(bar->GetMenu(m));
    ASSERT_EQ(seen.size(), expected[m].size()) << Menus::menuTitles()[m];
    for (size_t i = 0; i < seen.size(); ++i) {
      SCOPED_TRACE(wxString::Format("%s item %zu", Menus::menuTitles()[m], i).ToStdString());
      EXPECT_EQ(seen[i].id, expected[m][i].id);
      EXPECT_EQ(seen[i].kind, expected[m][i].kind);
      EXPECT_EQ(seen[i].submenu, expected[m][i].submenu);
      if (seen[i].id) {
        EXPECT_EQ(seen[i].label, expected[m][i].label);
      }
    }
  }
  // The stock ids (Copy, Delete ...) get no accelerator of the toolkit's own:
  // an item's accelerator, and the key its GTK accelerator label shows, are
  // the one its label carries, or none; a label showing "-/-" (a key it no
  // longer finds in its group) fails. A key the window's own handler or the
  // page answers (Save's) is shown and is no shortcut of the menu.
  std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      SCOPED_TRACE(item->GetItemLabel().ToStdString());
      // The toolkit puts its own help text on stock ids; no status bar shows it.
      if (!wxIsStockID(item->GetId())) {
        EXPECT_TRUE(item->GetHelp().empty()) << item->GetId();
      }
      const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
      const wxString carried = item->GetItemLabel().AfterFirst('\t');
      const Menus::Command* command = Menus::findCommand(item->GetId());
      const bool installed = !carried.empty() && !(command && command->keyAnsweredElsewhere);
      EXPECT_EQ(accel != nullptr, !carried.empty());
      GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
      EXPECT_EQ(g_list_length(closures), installed ? 1u : 0u) << "accelerators on " << item->GetId();
      g_list_free(closures);
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
      ASSERT_TRUE(GTK_IS_ACCEL_LABEL(label));
      GClosure* shown = nullptr;
      g_object_get(label, "accel-closure", &shown, nullptr);
      if (!installed) {
        EXPECT_EQ(shown, nullptr) << "the label shows a key of no accelerator (-/-)";
      } else {
        ASSERT_NE(shown, nullptr) << "the label shows no key";
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(shown);
        ASSERT_NE(group, nullptr) << "shows -/-";
        GtkAccelKey* key = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean { return found == wanted; },
            shown);
        ASSERT_NE(key, nullptr) << "shows -/-";
        EXPECT_TRUE(key->accel_flags & GTK_ACCEL_VISIBLE);
      }
      if (shown) g_closure_unref(shown);
      guint wantedKey = 0, shownKey = 0;
      GdkModifierType wantedMods{}, shownMods{};
      if (!carried.empty())
        gtk_accelerator_parse(carried == "Ctrl+S" ? "<Control>s" : carried.utf8_str().data(), &wantedKey,
                              &wantedMods);
      shownMenuKey(item, shownKey, shownMods);
      EXPECT_EQ(gdk_keyval_to_lower(shownKey), wantedKey) << "the key beside the entry";
      EXPECT_EQ(shownMods & gtk_accelerator_get_default_mod_mask(), wantedMods);
      if (item->IsSubMenu()) walk(item->GetSubMenu());
    }
  };
  for (size_t m = 0; m < 8; ++m) walk(bar->GetMenu(m));
  EXPECT_EQ(bar->FindItem(cmd::save)->GetAccel()->GetKeyCode(), 'S');
  EXPECT_EQ(bar->FindItem(cmd::viewObjects)->GetAccel()->GetKeyCode(), WXK_F7);
  window->Destroy();
  pumpFor(100);
}

// The lists follow their stores each time they are rebuilt, and stop at the
// end of their id ranges; an item left from a longer list does nothing.
TEST_F(MainWindowTest, ListsAreRebuiltAndStayInsideTheirRanges) {
  RecentList favourites(settingsIni, "favourite");
  RecentList recent(settingsIni, "recentfile");
  ScopedGlobal<RecentList*> favouritesNow(favouriteFiles, &favourites);
  ScopedGlobal<RecentList*> recentNow(recentFiles, &recent);
  favourites.append("/d/My notes.vesk");
  favourites.append("/e/b #1%.vesk");
  favourites.append("/e/Tom & Jerry.vesk");
  recent.setMax(150);
  for (int i = 0; i < 120; ++i) recent.append(wxString::Format("/r/file %d.vesk", i));
  for (int n = 1; n <= 3; ++n)
    settingsIni->set(wxString::Format("webSearch%d", n), wxString::Format("Engine %d,u", n));
  docManager->setTitle(frame, "/d/R&D notes.vesk");
  wxEvtHandler other;
  docManager->addWindow(&other);  // a window of a new document: "*"

  wxMenuBar* bar = frame->GetMenuBar();
  wxMenu* search = bar->GetMenu(2);
  wxMenu* windows = bar->GetMenu(6);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int id :
         {cmd::favouritesChanged, cmd::recentChanged, cmd::webSearchListChanged, cmd::windowListChanged})
      menu(id);
    wxMenu* favouriteItems = submenuOf(bar, cmd::favouritesMenu);
    EXPECT_EQ(idsOf(favouriteItems), (std::vector<int>{1003, 1004, 1005}));
    EXPECT_EQ(favouriteItems->FindItemByPosition(1)->GetItemLabelText(), "b #1%.vesk");
    // A name's "&" is shown, never taken as the item's mnemonic.
    EXPECT_EQ(favouriteItems->FindItemByPosition(2)->GetItemLabelText(), "Tom & Jerry.vesk");
    EXPECT_EQ(favouriteItems->FindItemByPosition(2)->GetItemLabel(), "Tom && Jerry.vesk");
    wxMenu* recentItems = submenuOf(bar, cmd::recentMenu);
    ASSERT_EQ(recentItems->GetMenuItemCount(), 100u) << "100 of 120";
    EXPECT_EQ(recentItems->FindItemByPosition(99)->GetId(), 1202);
    EXPECT_EQ(recentItems->FindItemByPosition(0)->GetItemLabelText(), "file 0.vesk");
    ASSERT_EQ(search->GetMenuItemCount(), 10u);
    EXPECT_EQ(search->FindItemByPosition(9)->GetId(), 1215);
    EXPECT_EQ(search->FindItemByPosition(9)->GetItemLabelText(), "Engine 3");
    EXPECT_EQ(idsOf(windows), (std::vector<int>{1313, 1314, 0, 1312, 4}));
    EXPECT_EQ(windows->FindItemByPosition(0)->GetItemLabelText(), "R&D notes.vesk");
    EXPECT_EQ(windows->FindItemByPosition(0)->GetItemLabel(), "R&&D notes.vesk");
    EXPECT_EQ(windows->FindItemByPosition(1)->GetItemLabelText(), constantText("t.NewWin"));
  }

  // The highlight tip shows the full path; the command of an item whose list
  // has become shorter meanwhile shows and opens nothing.
  wxStaticText* tip = nullptr;
  auto highlight = [&](int id) {
    wxMenuEvent event(wxEVT_MENU_HIGHLIGHT, id);
    frame->GetEventHandler()->ProcessEvent(event);
    tip = frame->articlePane()->tipLine();
    return tip ? tip->GetLabel() : wxString();
  };
  EXPECT_EQ(highlight(1104), "/r/file 1.vesk");
  EXPECT_EQ(highlight(1004), "/e/b #1%.vesk");
  EXPECT_EQ(highlight(1313), "/d/R&D notes.vesk");
  recent.clear();
  EXPECT_EQ(highlight(1104), "/d/R&D notes.vesk") << "unchanged";
  menu(1104);
  EXPECT_FALSE(frame->document()->isOpen());
  docManager->removeWindow(&other);
  for (int n = 1; n <= 3; ++n) settingsIni->remove(wxString::Format("webSearch%d", n));
}

// "zoom" and "maintoolbar" as stored decide the zoom submenu and the tools of a new window.
TEST_F(MainWindowTest, ZoomStepsAndToolbarLayoutFromTheSettings) {
  settingsIni->set("zoom", "80,100,120");
  settingsIni->set("maintoolbar", "1,-10,3");
  auto* window = new MainFrame("layout", wxPoint(0, 0), wxSize(900, 600));
  settingsIni->remove("zoom");
  settingsIni->remove("maintoolbar");
  wxMenu* zoom = submenuOf(window->GetMenuBar(), cmd::zoomMenu);
  ASSERT_TRUE(zoom);
  std::vector<SeenItem> items = itemsOf(zoom);
  ASSERT_EQ(items.size(), 3u);
  const char* labels[] = {"80%", "100%", "120%"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i].id, 1277 + i);
    EXPECT_EQ(items[i].kind, wxITEM_RADIO);
    EXPECT_EQ(items[i].label, labels[i]);
  }
  wxAuiToolBar* tools = window->mainTools();
  ASSERT_EQ(tools->GetToolCount(), 3u);
  EXPECT_EQ(tools->FindToolByIndex(0)->GetId(), cmd::newDocument);
  EXPECT_NE(tools->FindToolByIndex(1)->GetKind(), wxITEM_NORMAL) << "a spacer";
  EXPECT_EQ(tools->FindToolByIndex(1)->GetSpacerPixels(), 10);
  EXPECT_EQ(tools->FindToolByIndex(2)->GetId(), cmd::open);
  window->Destroy();
  pumpFor(100);
}

// Update-UI as the toolkit sends it (menus and toolbar), read back from the
// items and tools: panes, a document, the pending commands.
TEST_F(MainWindowTest, UpdateUiFollowsTheWindow) {
  wxMenuBar* bar = frame->GetMenuBar();
  wxAuiToolBar* tools = frame->mainTools();
  auto update = [&] {
    frame->UpdateWindowUI();
    tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  };
  update();
  EXPECT_TRUE(bar->IsChecked(cmd::viewTreePane));
  EXPECT_TRUE(tools->GetToolToggled(cmd::viewTreePane));
  EXPECT_FALSE(bar->IsEnabled(cmd::save));
  EXPECT_FALSE(tools->GetToolEnabled(cmd::save));
  EXPECT_FALSE(bar->IsEnabledTop(Menus::textMenuPosition));
  for (wxMenu* menu : {bar->GetMenu(2), bar->GetMenu(3)})
    EXPECT_FALSE(menu->FindItem(cmd::viewSearchList)->IsEnabled()) << "no search yet";

  // The Navigator's close box hides it; View brings it back at its size.
  const wxSize size = frame->navigator()->GetSize();
  wxAuiPaneInfo& tree = frame->layout().GetPane("tree");
  frame->layout().ClosePane(tree);
  frame->layout().Update();
  update();
  EXPECT_FALSE(bar->IsChecked(cmd::viewTreePane));
  EXPECT_FALSE(tools->GetToolToggled(cmd::viewTreePane));
  EXPECT_TRUE(bar->IsChecked(cmd::viewGroupPane));
  menu(cmd::viewTreePane);
  update();
  EXPECT_TRUE(frame->layout().GetPane("tree").IsShown());
  EXPECT_TRUE(bar->IsChecked(cmd::viewTreePane));
  EXPECT_TRUE(tools->GetToolToggled(cmd::viewTreePane));
  menu(cmd::viewGroupPane);
  update();
  EXPECT_FALSE(frame->layout().GetPane("group").IsShown());
  EXPECT_FALSE(tools->GetToolToggled(cmd::viewGroupPane));
  menu(cmd::viewGroupPane);
  EXPECT_GE(frame->navigator()->GetSize().x, size.x - 2) << "the tree comes back at its width";

  ASSERT_TRUE(frame->openFile(makeDocument()));
  update();
  for (int id : {cmd::save, cmd::saveAs, cmd::exportText, cmd::optimize, cmd::closeDocument, cmd::password})
    EXPECT_TRUE(bar->IsEnabled(id)) << id;
  EXPECT_TRUE(tools->GetToolEnabled(cmd::save));
  EXPECT_TRUE(bar->IsEnabledTop(Menus::textMenuPosition));
  // Built commands follow their rules: the viewer with the document, Copy with a selection.
  EXPECT_TRUE(bar->IsEnabled(cmd::viewObjects));
  EXPECT_FALSE(bar->IsEnabled(cmd::copy)) << "nothing selected";
  EXPECT_TRUE(tools->GetToolEnabled(cmd::webSearchBase)) << "web search";
  EXPECT_TRUE(bar->IsChecked(cmd::showTabs));
  EXPECT_TRUE(bar->IsChecked(cmd::readOnly) == !frame->currentPage()->isNodeEditable());
  frame->notebook()->SetTabCtrlHeight(0);
  update();
  EXPECT_FALSE(bar->IsChecked(cmd::showTabs));
}

// Update-UI gathers the window's state once for all the requests of a pass
// (the menus' when one opens, the main toolbar's from its idle handling),
// and a pass never shows what an earlier one gathered: the state changed
// between two passes with no event at all (as a page's answer or a setting
// changes it) is what the next pass shows.
TEST_F(MainWindowTest, UpdatePassesGatherTheStateOnceAndNeverShowAnOldOne) {
  menu(cmd::newDocument);
  Database* doc = frame->document();
  ASSERT_TRUE(doc->isOpen());
  wxMenuBar* bar = frame->GetMenuBar();
  wxAuiToolBar* tools = frame->mainTools();
  wxAuiPaneInfo& tree = frame->layout().GetPane("tree");
  wxTheApp->ProcessIdle();

  int before = frame->testSeamStateGathers();
  frame->DoMenuUpdates();
  EXPECT_EQ(frame->testSeamStateGathers() - before, 1) << "every menu's requests";
  // The toolkit's idle round: the window's idle event, then the toolbar's update.
  before = frame->testSeamStateGathers();
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  EXPECT_EQ(frame->testSeamStateGathers() - before, 1) << "the toolbar's requests";

  struct Change {
    const char* name;
    std::function<void(bool)> set;
    std::function<bool()> item;  // the menu item's state
    std::function<bool()> tool;  // the tool's, when update-UI sets one
  } const changes[] = {
      {"a document open (Save)", [&](bool on) { doc->isNew = on; }, [&] { return bar->IsEnabled(cmd::save); },
       nullptr},
      {"the tree pane", [&](bool on) { tree.Show(on); }, [&] { return bar->IsChecked(cmd::viewTreePane); },
       [&] { return tools->GetToolToggled(cmd::viewTreePane); }},
      {"the tip line kept (stayonTip)",
       [&](bool on) {
         if (on)
           settingsIni->set("stayonTip", "1");
         else
           settingsIni->remove("stayonTip");
       },
       [&] { return bar->IsChecked(cmd::showTipBar); }, nullptr},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const bool initially = c.item();
    for (bool on : {!initially, initially}) {
      c.set(on);
      wxTheApp->ProcessIdle();
      if (c.tool) {
        EXPECT_EQ(c.tool(), on) << "the toolbar's idle pass";
      }
      frame->DoMenuUpdates();
      EXPECT_EQ(c.item(), on) << "the menus' pass";
    }
  }
}
