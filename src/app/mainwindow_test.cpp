// The main window in this test process, with its real outline, groups bar
// and page view on WebKit against the real page server: commands go in as
// the window gets them (posted events, tool clicks, menu commands) and the
// window's state is read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <functional>
#include <span>

#include <glib.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/stockitem.h>
#include <wx/uiaction.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "app/mainframe.h"
#include "testsupport/window/program.h"
#include "app/runswitches.h"
#include "testsupport/command.h"
#include "testsupport/handler.h"
#include "testsupport/scratchfolder.h"
#include "testsupport/store.h"
#include "testsupport/window/pump.h"
#include "testsupport/testserver.h"
#include "testsupport/window/logindialogs.h"
#include "store/settings.h"
#include "core/recentlist.h"
#include "page/tabtitleupdate.h"
#include "core/openfilerequest.h"
#include "ui/model/opentarget.h"
#include "ui/controls/articlepane.h"
#include "webcontrol/iwebcontrol.h"
#include "core/folders.h"
#include "core/inipropsimple.h"
#include "page/tabpage.h"
#include "server/httpserver.h"
#include "store/database.h"
#include "store/docmanager.h"
#include "store/format.h"
#include "store/node.h"
#include "tree/groupcontainer.h"
#include "tree/navigator.h"
#include "tree/treepanel.h"
#include "ui/controls/combourlhistory.h"
#include "ui/controls/treeiconlist.h"
#include "webcontrol/webengine.h"
#include "store/windowcommand.h"
#include "ui/dialogs/calendardialog.h"
#include "ui/model/dialoglayout.h"
#include <wx/testing.h>

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // messages on standard error, no box waits for a click
    interaction = new ScopedGlobal<bool>(runSwitches.nonInteractive, true);
    scratch = new ScratchFolder("window");
    folder = &scratch->path();
    stores = new Stores;
    server = new HttpServer(0);
    ASSERT_TRUE(server->isBound());
    server->run();
  }
  static void TearDownTestSuite() {
    server->stopConnections();
    server->stop();
    delete server;
    delete stores;
    delete scratch;
    delete interaction;
  }

  void SetUp() override {
    frame = new MainFrame("window test", wxPoint(0, 0), wxSize(1000, 700));
    frame->Show();
  }
  // The test's windows are deleted before the next test: one left for idle
  // time stays on the display and goes inside a later test, after the
  // suite's stores.
  void TearDown() override { EXPECT_TRUE(destroyTopLevelWindows()) << "a window of the test stays"; }

  // A saved document: the root with the pages A (holding B) and C.
  wxString makeDocument() {
    const wxString path = wxString::FromUTF8(*folder + "/outline.vesk");
    if (wxFileExists(path)) wxRemoveFile(path);
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = path;
    Node* root = doc.getNode(1);
    Node* a = doc.getNode(2);
    a->setAttr(Key::cap, "A");
    Node* b = doc.newNode(a->id);
    b->setAttr(Key::cap, "B");
    a->setIntList(Key::ch, {b->id});
    Node* c = doc.newNode(root->id);
    c->setAttr(Key::cap, "C");
    root->setIntList(Key::ch, {a->id, c->id});
    idA = a->id, idB = b->id, idC = c->id;
    EXPECT_TRUE(doc.saveAll());
    return path;
  }
  Node* nodeOf(int32_t id) { return frame->document()->getNode(id); }
  // The current page shows the node's own page, loaded (the document in
  // the control is that page, and its script has run).
  bool pageShows(int32_t id) {
    TabPage* page = frame->currentPage();
    if (!page || !page->node() || page->node()->id != id || !page->browser()->IsContentLoaded()) return false;
    ScriptResult shown = page->browser()->RunScript(
        "location.pathname + (document.readyState !== 'loading' && "
        "!!document.getElementById('textmodified'))");
    return shown.ok && shown.value.EndsWith(wxString::Format("/%dtrue", id));
  }
  int32_t groupShown() {
    Node* group = frame->groupContainer()->currentGroupNode();
    return group ? group->id : 0;
  }
  int32_t treeSelection() {
    Node* node = frame->treePanel()->getSelectedNode();
    return node ? node->id : 0;
  }
  void tool(int id) {
    wxCommandEvent click(wxEVT_TOOL, id);
    frame->currentPage()->GetEventHandler()->ProcessEvent(click);
  }
  bool toolEnabled(int id) { return frame->currentPage()->pageTools()->GetToolEnabled(id); }
  void menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(command);
  }

  // The suite's stores: those of a page view, default project values and the node icons.
  struct Stores : ProgramStores {
    IniPropSimple defaults{wxString()};
    TreeIconList icons{dataFolder, "treeicons.txt"};
    ScopedGlobal<IniPropSimple*> defaultsSwap{projectIni, &defaults};
    ScopedGlobal<TreeIconList*> iconsSwap{treeIcons, &icons};
  };
  static ScopedGlobal<bool>* interaction;
  static ScratchFolder* scratch;
  static const std::string* folder;
  static Stores* stores;
  static HttpServer* server;
  MainFrame* frame = nullptr;
  int32_t idA = 0, idB = 0, idC = 0;
};

ScopedGlobal<bool>* MainWindowTest::interaction = nullptr;
ScratchFolder* MainWindowTest::scratch = nullptr;
const std::string* MainWindowTest::folder = nullptr;
MainWindowTest::Stores* MainWindowTest::stores = nullptr;
HttpServer* MainWindowTest::server = nullptr;

// Found as a user would: a node outside the loaded group was shown in the
// page while the tree kept the other group, and Back, Forward and the
// navigation mode's switch did nothing.
TEST_F(MainWindowTest, NodesOutsideTheGroupBackForwardAndNavigationMode) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  GroupContainer* groups = frame->groupContainer();
  ASSERT_TRUE(groups->addGroupAtEnd(idA));
  ASSERT_TRUE(groups->showNodeInGroup(idA, nullptr));
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); })) << frame->currentPage()->getCurrentUrl();

  // The tree is asked for C, which group A does not hold: it posts 1424.
  frame->treePanel()->selectNode(nodeOf(idC), true);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC) && groupShown() == 1 && treeSelection() == idC; }))
      << "group " << groupShown() << ", tree " << treeSelection() << ", page "
      << frame->currentPage()->getCurrentUrl();

  // Back shows A again in its own group; Forward returns to C.
  ASSERT_TRUE(pumpUntil([&] { return toolEnabled(pagecmd::back); }))
      << frame->currentPage()->historyBox()->count() << " entries";
  EXPECT_FALSE(toolEnabled(pagecmd::forward));
  tool(pagecmd::back);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA) && groupShown() == idA && treeSelection() == idA; }))
      << "group " << groupShown() << ", tree " << treeSelection();
  EXPECT_TRUE(toolEnabled(pagecmd::forward));
  tool(pagecmd::forward);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC) && groupShown() == 1 && treeSelection() == idC; }));

  // Navigation mode takes the address box, Reload, Back and Forward away, and gives them back.
  TabPage* page = frame->currentPage();
  frame->navigator()->toggleNavMode();
  EXPECT_FALSE(page->isNavigationEnabled());
  for (int id : {pagecmd::back, pagecmd::forward, pagecmd::reload}) EXPECT_FALSE(toolEnabled(id)) << id;
  EXPECT_FALSE(page->historyBox()->IsEnabled());
  frame->navigator()->toggleNavMode();
  EXPECT_TRUE(page->isNavigationEnabled());
  EXPECT_TRUE(toolEnabled(pagecmd::back));
  EXPECT_TRUE(toolEnabled(pagecmd::reload));
  EXPECT_TRUE(page->historyBox()->IsEnabled());

  // A page that forgot its node shows the tree's selection when reloaded.
  page->showNode(nullptr, 0);
  page->reload();
  EXPECT_TRUE(pumpUntil([&] { return pageShows(idC); }));
}

// Found as a user would: Save, Save as and Close looked enabled with no
// document and did nothing; the node tools of the outline likewise.
TEST_F(MainWindowTest, DocumentCommandsAreEnabledOnlyWithADocument) {
  wxMenuBar* bar = frame->GetMenuBar();
  const int documentItems[] = {cmd::save, cmd::saveAs, cmd::closeDocument};
  wxAuiToolBar* navTools = frame->navigator()->toolBar();
  auto update = [&] {
    frame->UpdateWindowUI();  // the menus as they are updated when opened
    navTools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  };
  update();
  for (int id : documentItems) EXPECT_FALSE(bar->IsEnabled(id)) << id;
  EXPECT_TRUE(bar->IsEnabled(cmd::newDocument));
  EXPECT_TRUE(bar->IsEnabled(cmd::open));
  for (int id : Navigator::toolIds) EXPECT_FALSE(navTools->GetToolEnabled(id)) << id;

  menu(cmd::newDocument);
  ASSERT_TRUE(frame->document()->isOpen());
  update();
  for (int id : documentItems) EXPECT_TRUE(bar->IsEnabled(id)) << id;
  for (int id : Navigator::toolIds)
    EXPECT_EQ(navTools->GetToolEnabled(id), id == Navigator::cmdNavMode || TreePanel::handlesCommand(id))
        << id;

  menu(cmd::closeDocument);
  ASSERT_FALSE(frame->document()->isOpen());
  update();
  for (int id : documentItems) EXPECT_FALSE(bar->IsEnabled(id)) << id;
  for (int id : Navigator::toolIds) EXPECT_FALSE(navTools->GetToolEnabled(id)) << id;
}

// A document whose "Glay" is 1 shows the horizontal groups bar, and a new
// document made from that window keeps the horizontal form.
TEST_F(MainWindowTest, TheGroupsBarFormComesWithTheDocument) {
  const wxString path = makeDocument();
  {
    Database doc(nullptr);
    ASSERT_EQ(doc.open(path), 0);
    doc.setProjectInt(Key::Glay, 1);
    ASSERT_TRUE(doc.saveAll());
  }
  ASSERT_TRUE(frame->openFile(path));
  IGroupContainer* form = frame->groupContainer()->groupContainer();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isHorizontal());
  EXPECT_EQ(groupShown(), 1) << "the root is the first group";

  menu(cmd::newDocument);
  MainFrame* made = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* other = dynamic_cast<MainFrame*>(window); other && other != frame) made = other;
  ASSERT_NE(made, nullptr) << "the new document's window";
  EXPECT_EQ(made->document()->getProjectInt(Key::Glay), 1);
  ASSERT_NE(made->groupContainer()->groupContainer(), nullptr);
  EXPECT_TRUE(made->groupContainer()->groupContainer()->isHorizontal());
  made->Destroy();
  pumpFor(100);
}

}  // namespace

TEST_F(MainWindowTest, TabTitlesAreCutToTheSetting) {
  struct Row {
    const char* setting;
    std::string title, expected;
  } rows[] = {
      {"20", "file:///home/user/notes/a-longr.html", "...otes/a-longr.html"},
      {"20", "A caption of thirty-two letters.", "A caption of thir..."},
      {"20", "Exactly twenty chars", "Exactly twenty chars"},
      {"3", "A caption of thirty-two letters.", "A caption of thirty-two letters."},
      {nullptr, "A caption of thirty-two letters.", "A caption of thirty-two letters."},
  };
  for (const Row& row : rows) {
    if (row.setting)
      settingsIni->set("maxTitleLen", row.setting);
    else
      settingsIni->remove("maxTitleLen");
    EXPECT_EQ(MainFrame::shortenTitle(row.title).ToStdString(), row.expected) << row.setting;
  }
  settingsIni->remove("maxTitleLen");
  EXPECT_EQ(rows[0].title.size(), 36u);
  EXPECT_EQ(rows[1].title.size(), 32u);
}

// New tabs go after the selected one in the current group (1 without one)
// and show the close button; re-labelling asks every page.
TEST_F(MainWindowTest, NewTabsAndTheirLabels) {
  wxAuiNotebook* book = frame->notebook();
  EXPECT_EQ(dynamic_cast<TabPage*>(book->GetPage(0))->group(), 1) << "the first page";
  EXPECT_EQ(frame->newTab(false)->group(), 1) << "no group selected";
  EXPECT_TRUE(book->GetWindowStyleFlag() & wxAUI_NB_CLOSE_ON_ACTIVE_TAB);
  ASSERT_TRUE(frame->openFile(makeDocument()));
  while (book->GetPageCount() < 3) frame->newTab(false);
  book->SetSelection(0);
  TabPage* made = frame->newTab(true);
  EXPECT_EQ(book->GetPageIndex(made), 1);
  EXPECT_EQ(book->GetSelection(), 1);
  EXPECT_EQ(book->GetPageText(1), constantText("t.NewTab"));

  Node* a = nodeOf(idA);
  dynamic_cast<TabPage*>(book->GetPage(0))->showNode(a, 1);
  dynamic_cast<TabPage*>(book->GetPage(2))->showNode(a, 1);
  dynamic_cast<TabPage*>(book->GetPage(3))->showNode(nodeOf(idC), 1);
  a->setAttr(Key::cap, "A renamed");
  EXPECT_EQ(frame->refreshTabsOfNode(a), 4);
  EXPECT_EQ(book->GetPageText(0), "A renamed");
  EXPECT_EQ(book->GetPageText(2), "A renamed");
  EXPECT_NE(book->GetPageText(3), "A renamed");
  frame->showWelcomeInCurrentTab();
  EXPECT_EQ(book->GetPageText(1), constantText("s.Welcome"));
}

// Deleting a branch that another tab shows: that tab goes blank, the
// selected tab shows the neighbour, and the saved file has no rows left.
TEST_F(MainWindowTest, DeletingABranchThatASecondTabShows) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  TreePanel* tree = frame->treePanel();
  tree->message = [](const wxString&, long) { return int(wxYES); };
  frame->treePanel()->selectNode(nodeOf(idA), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  TabPage* second = frame->newTab(false);
  second->showNode(nodeOf(idB), 1);
  ASSERT_TRUE(pumpUntil([&] { return second->browser()->IsContentLoaded(); }));

  frame->navigator()->toggleNavMode();  // the page does not follow the tree; the command ends the mode
  wxCommandEvent remove(wxEVT_MENU, treecmd::deleteNode);
  tree->GetEventHandler()->ProcessEvent(remove);
  EXPECT_FALSE(tree->isNavigationMode());
  EXPECT_EQ(frame->document()->getNode(idA), nullptr);
  EXPECT_EQ(second->node(), nullptr);
  EXPECT_EQ(frame->notebook()->GetPageText(1), constantText("t.NewTab"));
  EXPECT_TRUE(pumpUntil([&] { return second->getCurrentUrl() == "about:blank"; })) << second->getCurrentUrl();
  EXPECT_TRUE(pumpUntil([&] { return pageShows(idC); })) << "the neighbour";
  ASSERT_TRUE(frame->save());
  EXPECT_EQ(sqliteQuery(path, "select id from block where id in (" + std::to_string(idA) + "," +
                                  std::to_string(idB) + ")"),
            "");
}

// A subtree cut in one main window and pasted in another, each showing its
// own document: copied with new ids, its order and its links to the copies,
// its image once; both files pass the sqlite3 command line's check.
TEST_F(MainWindowTest, SubtreePastedFromAnotherDocumentsWindow) {
  const wxString target = makeDocument();
  const wxString source = wxString::FromUTF8(*folder + "/source.vesk");
  int32_t idP = 0, idQ = 0, idR = 0, idO = 0;
  {
    Database doc(nullptr);
    doc.initNew();
    doc.fileName = source;
    Node* p = doc.getNode(2);
    p->setAttr(Key::cap, "P");
    Node* q = doc.newNode(p->id);
    q->setAttr(Key::cap, "Q");
    Node* r = doc.newNode(p->id);
    r->setAttr(Key::cap, "R");
    p->setIntList(Key::ch, {q->id, r->id});
    Node* image = doc.newObject("image/png");
    image->setObjectData(std::string("\x89PNG not decoded here", 21), "pic.png");
    idP = p->id, idQ = q->id, idR = r->id, idO = image->id;
    const std::string img = "<img src=\"" + std::to_string(idO) + ".png\">";
    p->setBodyBytes("<a href=\"" + std::to_string(idQ) + "\">q</a><a href=\"" + std::to_string(idR) +
                    "\">r</a>" + img);
    q->setBodyBytes("<a href=\"" + std::to_string(idP) + "\">p</a>" + img);
    ASSERT_TRUE(doc.saveAll());
  }
  ASSERT_TRUE(frame->openFile(target));
  auto* other = new MainFrame("window test 2", wxPoint(300, 0), wxSize(800, 600));
  other->Show();
  ASSERT_TRUE(other->openFile(source));
  ASSERT_NE(frame->document()->serial, other->document()->serial);

  auto command = [](TreePanel* tree, int32_t id, int command) {
    tree->contextItem = tree->findItem(id, false);
    ASSERT_TRUE(tree->contextItem.IsOk()) << id;
    wxCommandEvent event(wxEVT_MENU, command);
    tree->GetEventHandler()->ProcessEvent(event);
  };
  command(other->treePanel(), idP, treecmd::cutNode);
  command(frame->treePanel(), idC, treecmd::pasteBelow);

  Database* doc = frame->document();
  const std::vector<int32_t> top = doc->getNode(1)->getIntList(Key::ch);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0], idA);
  EXPECT_EQ(top[1], idC);
  Node* p = doc->getNode(top[2]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getAttr(Key::cap), "P");
  const std::vector<int32_t> children = p->getIntList(Key::ch);
  ASSERT_EQ(children.size(), 2u);
  Node* q = doc->getNode(children[0]);
  EXPECT_EQ(q->getAttr(Key::cap), "Q");
  EXPECT_EQ(doc->getNode(children[1])->getAttr(Key::cap), "R");
  for (int32_t id : {p->id, children[0], children[1]})
    EXPECT_TRUE(id != idA && id != idB && id != idC) << "new ids";
  const std::string o = p->body().substr(p->body().rfind("src=\"") + 5);
  const int32_t copiedImage = std::atoi(o.c_str());
  ASSERT_GT(copiedImage, 0);
  EXPECT_EQ(p->body(), "<a href=\"" + std::to_string(children[0]) + "\">q</a><a href=\"" +
                           std::to_string(children[1]) + "\">r</a><img src=\"" + std::to_string(copiedImage) +
                           ".png\">");
  EXPECT_EQ(q->body(), "<a href=\"" + std::to_string(p->id) + "\">p</a><img src=\"" +
                           std::to_string(copiedImage) + ".png\">");

  ASSERT_TRUE(frame->save());
  ASSERT_TRUE(other->save());
  const std::string targetFile = target.ToStdString(), sourceFile = source.ToStdString();
  auto sql = [](const std::string& file, const std::string& query) {
    return runCommand({"sqlite3", "-batch", file, query}).out;
  };
  EXPECT_EQ(sql(targetFile, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sql(sourceFile, "pragma integrity_check"), "ok\n");
  EXPECT_EQ(sql(targetFile, "select id from block where type=2"), std::to_string(copiedImage) + "\n")
      << "the image shown by two pages is copied once";
  // The root, A, B and C, and the three copies.
  EXPECT_EQ(sql(targetFile, "select count(*) from block where type=1"), "7\n");
  EXPECT_NE(sql(targetFile, "select cast(hdr as text) from block where id=" + std::to_string(p->id))
                .find("ch=" + std::to_string(children[0]) + "," + std::to_string(children[1]) + "\n"),
            std::string::npos);
  EXPECT_NE(sql(sourceFile, "select cast(hdr as text) from block where id=" + std::to_string(idP))
                .find("ch=" + std::to_string(idQ) + "," + std::to_string(idR) + "\n"),
            std::string::npos)
      << "the source keeps its subtree";
  other->Destroy();
}

// ---------------------------------------------------------------- menus, toolbar and posted commands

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

// What a launcher was asked to do.
class RecordingLauncher : public Posted::Launcher {
 public:
  wxString launch(const Posted::OpenPlan& plan) override {
    plans.push_back(plan);
    return answer;
  }
  std::vector<Posted::OpenPlan> plans;
  wxString answer;
};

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
    wxString label = entry.key;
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
  // The stock ids (Save, Copy, Delete ...) get no accelerator of the toolkit's own.
  std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      // The toolkit puts its own help text on stock ids; no status bar shows it.
      if (!wxIsStockID(item->GetId())) {
        EXPECT_TRUE(item->GetHelp().empty()) << item->GetId();
      }
      GList* closures = gtk_widget_list_accel_closures(item->GetMenuItem());
      EXPECT_EQ(g_list_length(closures), 0u) << "accelerator on " << item->GetId();
      g_list_free(closures);
      if (item->IsSubMenu()) walk(item->GetSubMenu());
    }
  };
  for (size_t m = 0; m < 8; ++m) walk(bar->GetMenu(m));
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
  recent.setMax(150);
  for (int i = 0; i < 120; ++i) recent.append(wxString::Format("/r/file %d.vesk", i));
  for (int n = 1; n <= 3; ++n)
    settingsIni->set(wxString::Format("webSearch%d", n), wxString::Format("Engine %d,u", n));
  docManager->setTitle(frame, "/d/My notes.vesk");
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
    EXPECT_EQ(idsOf(favouriteItems), (std::vector<int>{1003, 1004}));
    EXPECT_EQ(favouriteItems->FindItemByPosition(1)->GetItemLabelText(), "b #1%.vesk");
    wxMenu* recentItems = submenuOf(bar, cmd::recentMenu);
    ASSERT_EQ(recentItems->GetMenuItemCount(), 100u) << "100 of 120";
    EXPECT_EQ(recentItems->FindItemByPosition(99)->GetId(), 1202);
    EXPECT_EQ(recentItems->FindItemByPosition(0)->GetItemLabelText(), "file 0.vesk");
    ASSERT_EQ(search->GetMenuItemCount(), 10u);
    EXPECT_EQ(search->FindItemByPosition(9)->GetId(), 1215);
    EXPECT_EQ(search->FindItemByPosition(9)->GetItemLabelText(), "Engine 3");
    EXPECT_EQ(idsOf(windows), (std::vector<int>{1313, 1314, 0, 1312, 4}));
    EXPECT_EQ(windows->FindItemByPosition(0)->GetItemLabelText(), "My notes.vesk");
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
  EXPECT_EQ(highlight(1313), "/d/My notes.vesk");
  recent.clear();
  EXPECT_EQ(highlight(1104), "/d/My notes.vesk") << "unchanged";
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
  for (int id : {cmd::save, cmd::saveAs, cmd::closeDocument, cmd::password})
    EXPECT_TRUE(bar->IsEnabled(id)) << id;
  EXPECT_TRUE(tools->GetToolEnabled(cmd::save));
  EXPECT_TRUE(bar->IsEnabledTop(Menus::textMenuPosition));
  // Commands still to come stay disabled, whatever their rule says.
  for (int id : {int(cmd::exportText), int(cmd::viewObjects), int(cmd::copy)})
    EXPECT_FALSE(bar->IsEnabled(id)) << id;
  EXPECT_FALSE(tools->GetToolEnabled(cmd::copy));
  EXPECT_FALSE(tools->GetToolEnabled(1213)) << "web search";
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

  int before = frame->testSeamStateGathers;
  frame->DoMenuUpdates();
  EXPECT_EQ(frame->testSeamStateGathers - before, 1) << "every menu's requests";
  // The toolkit's idle round: the window's idle event, then the toolbar's update.
  before = frame->testSeamStateGathers;
  wxIdleEvent idle;
  frame->ProcessWindowEvent(idle);
  tools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  EXPECT_EQ(frame->testSeamStateGathers - before, 1) << "the toolbar's requests";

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

// The posted commands as their senders post them, handled from the queue.
TEST_F(MainWindowTest, PostedCommandsReachTheirTargets) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  const int32_t serial = frame->document()->serial;
  auto post = [&](int id, auto fill) {
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    fill(*event);
    frame->GetEventHandler()->QueueEvent(event);
    wxTheApp->ProcessPendingEvents();
  };
  wxAuiNotebook* book = frame->notebook();

  // 1413: a node page address opens in a background tab, in its group when
  // the node lies under it, else in the whole document's.
  struct TabRow {
    wxString url;  // empty: the node of the target's numbers
    int32_t targetGroup, targetNode;
    int32_t group, node;  // what the new tab shows
  } tabs[] = {
      {wxString::Format("http://localhost:%d/doc/%d/%d/%d", int(httpPort), serial, idA, idB), 0, 0, idA, idB},
      {wxString::Format("http://localhost:%d/doc/%d/%d/%d#x", int(httpPort), serial, idC, idB), 0, 0, 1, idB},
      {"", idA, idB, idA, idB},
      {"", idA, idC, 1, idC},
      {"", idA, idA, idA, idA},
  };
  for (const TabRow& row : tabs) {
    const size_t before = book->GetPageCount();
    const int selected = book->GetSelection();
    post(cmd::openLocalUrl, [&](wxCommandEvent& e) {
      e.SetClientData(row.url.empty() ? new OpenTarget("", serial, row.targetGroup, row.targetNode)
                                      : new OpenTarget(row.url, 0, 0, 0));
    });
    ASSERT_EQ(book->GetPageCount(), before + 1) << row.url;
    EXPECT_EQ(book->GetSelection(), selected) << "not selected";
    auto* page = dynamic_cast<TabPage*>(book->GetPage(size_t(selected) + 1));
    ASSERT_TRUE(page && page->node()) << row.url;
    EXPECT_EQ(page->node()->id, row.node) << row.url;
    EXPECT_EQ(page->group(), row.group) << row.url;
  }

  // 1416: "group/node#anchor" selects the node; three parts do nothing.
  post(cmd::gotoLink, [&](wxCommandEvent& e) { e.SetString(wxString::Format("3/%d/x", idC)); });
  EXPECT_NE(treeSelection(), idC);
  post(cmd::gotoLink, [&](wxCommandEvent& e) { e.SetString(wxString::Format("3/%d#sec2", idC)); });
  EXPECT_TRUE(pumpUntil([&] { return treeSelection() == idC; })) << treeSelection();

  // 1417 for a page closed before it ran changes no tab.
  auto* gone = dynamic_cast<TabPage*>(book->GetPage(book->GetPageCount() - 1));
  const size_t goneIndex = book->GetPageCount() - 1;
  auto* update = new TabTitleUpdate{gone, "closed", wxNullBitmap};
  book->DeletePage(goneIndex);
  post(cmd::setTabInfo, [&](wxCommandEvent& e) { e.SetClientData(update); });
  for (size_t i = 0; i < book->GetPageCount(); ++i) EXPECT_NE(book->GetPageText(i), "closed");
  post(cmd::setTabInfo, [&](wxCommandEvent& e) {
    e.SetClientData(new TabTitleUpdate{book->GetPage(0), "Title of the page", wxNullBitmap});
  });
  EXPECT_EQ(book->GetPageText(0), "Title of the page");

  // 1297: a wheel turn steps the page's zoom through "zoom".
  settingsIni->remove("zoom");
  IWebControl* web = frame->currentPage()->browser();
  struct ZoomRow {
    double from;
    int delta;
    double to;
  } zooms[] = {{1.0, -3, 1.1}, {1.0, 3, 0.9}, {3.0, -3, 3.0}};
  for (const ZoomRow& row : zooms) {
    web->SetTextZoom(row.from);
    post(cmd::zoomStep, [&](wxCommandEvent& e) { e.SetInt(row.delta); });
    EXPECT_NEAR(web->GetTextZoom(), row.to, 0.001) << row.from << " " << row.delta;
  }

  // 1433: the tip and its duration.
  post(cmd::showTip, [&](wxCommandEvent& e) { e.SetString("Found 3 times"); });
  ASSERT_TRUE(frame->articlePane()->tipLine());
  EXPECT_EQ(frame->articlePane()->tipLine()->GetLabel(), "Found 3 times");

  // 1415 through a recording launcher: what is opened how, names with
  // blanks, "#" and "%" decoded once; a failure is told, not hidden.
  RecordingLauncher launcher;
  frame->testSeamLauncher = &launcher;
  const wxString here = wxString::FromUTF8(folder->c_str());
  wxMkdir(here + "/a folder #2");
  struct LinkRow {
    wxString path, args, wdir;
    Posted::OpenPlan::Op op;
    wxString target;
  } links[] = {
      {"https://example.org/a%20b", "", "", Posted::OpenPlan::Op::browse, "https://example.org/a%20b"},
      {"file://" + here + "/a%20folder%20%232", "", "", Posted::OpenPlan::Op::explore, here + "/a folder #2"},
      {here + "/outline.vesk", "", "", Posted::OpenPlan::Op::open, ""},
  };
  for (const LinkRow& row : std::span(links, 2)) {
    post(cmd::openLink,
         [&](wxCommandEvent& e) { e.SetClientData(new OpenFileRequest(row.path, row.args, row.wdir)); });
    ASSERT_FALSE(launcher.plans.empty()) << row.path;
    EXPECT_EQ(int(launcher.plans.back().op), int(row.op)) << row.path;
    EXPECT_EQ(launcher.plans.back().target, row.target) << row.path;
  }
  // A document path opens in the program: this window shows it already.
  const size_t asked = launcher.plans.size();
  post(cmd::openLink,
       [&](wxCommandEvent& e) { e.SetClientData(new OpenFileRequest(links[2].path, "", "")); });
  EXPECT_EQ(launcher.plans.size(), asked) << "no launcher for a document";
  frame->testSeamLauncher = nullptr;
}

// The page script's request for the date ("/app/insertDateTime", which the
// server posts as 1422) runs the current page's date command: the picker
// opens over the page and the chosen date goes into the article.
class AnswerCalendar : public wxExpectModalBase<CalendarDialog> {
 public:
  explicit AnswerCalendar(wxString* shown) : shown(shown) {}

 protected:
  int OnInvoked(CalendarDialog* dialog) const override {
    *shown = dialog->getDateText();
    return kResultOk;
  }

 private:
  wxString* shown;
};

TEST_F(MainWindowTest, ThePageScriptsDateRequestInsertsTheDate) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  frame->treePanel()->selectNode(nodeOf(idA), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  TabPage* page = frame->currentPage();
  page->switchToEdit();
  // The program's own poster turns the server's window commands into menu events.
  setWindowCommandPoster([](wxEvtHandler* target, const WindowCommand& command) {
    wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, command.id));
  });
  struct PosterReset {
    ~PosterReset() { setWindowCommandPoster(nullptr); }
  } posterReset;
  wxString date;
  const std::string url = wxString::Format("http://localhost:%d/app/insertDateTime?dbid=%d", int(httpPort),
                                           int(frame->document()->serial))
                              .utf8_string();
  wxTEST_DIALOG(
      {
        EXPECT_EQ(runCommand({"curl", "-s", url}).out, "OK");
        EXPECT_TRUE(pumpUntil([&] { return !date.empty(); }));
      },
      AnswerCalendar(&date));
  ScriptResult text = page->browser()->RunScript("document.getElementById('text').textContent");
  ASSERT_TRUE(text.ok);
  EXPECT_NE(text.value.Find(date), wxNOT_FOUND) << text.value;
  EXPECT_TRUE(page->isTextModified());
}

// Ctrl+S, F1 and F5 pressed while the page's browser control has the focus
// reach the window; other keys go to the page.
TEST_F(MainWindowTest, WindowKeysWorkInThePage) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  frame->treePanel()->selectNode(nodeOf(idA), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  TabPage* page = frame->currentPage();
  wxWindow* control = page->browser()->GetWindow();
  WindowManager manager;  // the window gets the keyboard as a user's does
  ASSERT_TRUE(manager.running());
  frame->Raise();
  ASSERT_TRUE(pumpUntil([&] { return frame->IsActive(); }));
  wxUIActionSimulator input;
  input.MouseMove(control->GetScreenRect().GetPosition() + wxPoint(200, 200));
  page->focusWebControl();
  // The engine's view inside the control has the keyboard.
  auto pageHasFocus = [&] {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == control || control->IsDescendant(focus));
  };
  // Each key is pressed with the focus in the page (a mode switch may move it).
  KeyArrivals keys;
  auto pressInPage = [&](int key, int modifiers = wxMOD_NONE) {
    page->focusWebControl();
    if (!pumpUntil(pageHasFocus)) return false;
    return keys.press(key, modifiers);
  };

  ASSERT_TRUE(pressInPage(WXK_F5));
  EXPECT_TRUE(pumpUntil([&] { return frame->treePanel()->isNavigationMode(); })) << "F5";
  ASSERT_TRUE(pressInPage(WXK_F5));
  EXPECT_TRUE(pumpUntil([&] { return !frame->treePanel()->isNavigationMode(); })) << "F5 again";

  const bool wasEdit = page->isEditMode();
  ASSERT_TRUE(pressInPage(WXK_F1));
  EXPECT_TRUE(pumpUntil([&] { return page->isEditMode() != wasEdit; })) << "F1";

  nodeOf(idC)->setAttr(Key::cap, "Saved by the keys");
  ASSERT_TRUE(pressInPage('s', wxMOD_CONTROL));
  const std::string query = "select count(*) from block where id=" + std::to_string(idC) +
                            " and instr(hdr, cast('Saved by the keys' as blob)) > 0";
  EXPECT_TRUE(pumpUntil([&] { return sqliteQuery(path, query) == "1\n"; }, 30000))
      << sqliteQuery(path, query);
}

// A page whose saved login waits for the master password: its load asks
// the window, which prompts once (a second request meanwhile is ignored)
// and, once unlocked, fills the current page.
TEST_F(MainWindowTest, SavedLoginAsksForTheMasterPasswordOnceAndFillsThePage) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  TestHttpServer web;
  web.route("/login", "<html><body><form><input id=\"user\"><input type=\"password\" id=\"pw\"></form></body></html>");
  const wxString file = wxString::FromUTF8(*folder + "/Settings.sql");
  if (wxFileExists(file)) wxRemoveFile(file);
  const wxString salt = "Kq8v!Zr3#Lw6pT2m9x";
  {
    Settings setup(file, salt);
    setup.setRememberPwds(true);
    ASSERT_TRUE(setup.saveUserPwd(web.url("/login"), "user", "ann", "pw", "S3cret"));
    setup.changeMasterPwd("", "Quokka-77");
  }
  Settings store(file, salt);
  ASSERT_TRUE(store.isLocked());
  ScopedGlobal<Settings*> storeSwap(settingsDb, &store);

  // The prompt as the user answers it, with a second request arriving while it is open.
  struct Prompt : wxExpectModalBase<EnterPasswordDialog, Prompt> {
    MainFrame* frame;
    int* prompts;
    Prompt(MainFrame* frame, int* prompts) : frame(frame), prompts(prompts) {}
    int OnInvoked(EnterPasswordDialog* dialog) const override {
      ++*prompts;
      frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, cmd::fillSavedLogin));
      wxTheApp->ProcessPendingEvents();
      dialog->passwordField->SetValue("Quokka-77");
      logintest::press(dialog, kIdOk);
      return logintest::endedWith(dialog);
    }
  };
  int prompts = 0;
  TabPage* page = frame->currentPage();
  ASSERT_NE(page, nullptr);
  auto filled = [&] {
    ScriptResult r = page->browser()->RunScript(
        "document.getElementById('user') ? document.getElementById('user').value + '|' + "
        "document.getElementById('pw').value : ''");
    return r.ok ? r.value : wxString();
  };
  wxTEST_DIALOG(
      {
        page->openUrl(web.url("/login"));
        EXPECT_TRUE(pumpUntil([&] { return filled() == "ann|S3cret"; })) << filled();
        settle();
      },
      Prompt(frame, &prompts));
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(store.isLocked());
}
