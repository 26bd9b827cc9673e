// The main window in this test process, with its real outline, groups bar
// and page view on WebKit against the real page server: commands go in as
// the window gets them (posted events, tool clicks, menu commands) and the
// window's state is read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <glib.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/wx.h>

#include "app/mainframe.h"
#include "app/runswitches.h"
#include "core/testcommand.h"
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

namespace {

class ShellTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// The toolkit with its display, started once for the test program through the
// counted initialiser (so that the other tests' initialisers share it) and
// ended with the program.
class Toolkit : public ::testing::Environment {
 public:
  static void start() {
    if (started) return;
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    runSwitches.nonInteractive = true;  // messages on standard error, no box waits for a click
    static int argc = 1;
    static char name[] = "quenvel_app_tests";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new ShellTestApp);
    ASSERT_TRUE(wxInitialize(argc, argv));
    started = true;
    ASSERT_TRUE(wxTheApp->CallOnInit());
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    profile = wxFileName::CreateTempFileName("quenvel-shellprofile");
    wxRemoveFile(profile);
    WebEngine::SetProfilePath(profile);
  }
  void TearDown() override {
    if (!started) return;
    wxTheApp->OnExit();
    wxUninitialize();
    wxFileName::Rmdir(profile, wxPATH_RMDIR_RECURSIVE);
  }
  static inline bool started = false;
  static inline wxString profile;
};
const bool toolkitRegistered = (::testing::AddGlobalTestEnvironment(new Toolkit), true);

// Runs the main loop (posted commands included) until done() holds; false after the time.
template <typename Done>
bool pumpUntil(Done done, int timeoutMs = 20000) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    wxTheApp->ProcessPendingEvents();
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void pumpFor(int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  pumpUntil([&] { return g_get_monotonic_time() >= end; }, ms + 1000);
}

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Toolkit::start();
    char pattern[] = "/tmp/quenvel-window-XXXXXX";
    folder = new std::string(mkdtemp(pattern));
    dataFolder = QUENVEL_BINARY_DIR "/Data/";
    settingsIni = new IniPropSimple(wxString());
    projectIni = new IniPropSimple(wxString());
    constantsIni = new IniPropSimple(dataFolder + "constants.ini");
    treeIcons = new TreeIconList(dataFolder, "treeicons.txt");
    docManager = new DocManager;
    server = new HttpServer(0);
    ASSERT_TRUE(server->isBound());
    server->run();
  }
  static void TearDownTestSuite() {
    server->stopConnections();
    server->stop();
    delete server;
    delete docManager;
    docManager = nullptr;
    delete treeIcons;
    treeIcons = nullptr;
    for (IniPropSimple** store : {&settingsIni, &projectIni, &constantsIni}) {
      delete *store;
      *store = nullptr;
    }
    std::system(("rm -rf '" + *folder + "'").c_str());
    delete folder;
  }

  void SetUp() override {
    frame = new MainFrame("window test", wxPoint(0, 0), wxSize(1000, 700));
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    pumpFor(100);
  }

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

  static std::string* folder;
  static HttpServer* server;
  MainFrame* frame = nullptr;
  int32_t idA = 0, idB = 0, idC = 0;
};

std::string* MainWindowTest::folder = nullptr;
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
  ASSERT_TRUE(pumpUntil([&] { return toolEnabled(TabPage::toolBack); }))
      << frame->currentPage()->historyBox()->count() << " entries";
  EXPECT_FALSE(toolEnabled(TabPage::toolForward));
  tool(TabPage::toolBack);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA) && groupShown() == idA && treeSelection() == idA; }))
      << "group " << groupShown() << ", tree " << treeSelection();
  EXPECT_TRUE(toolEnabled(TabPage::toolForward));
  tool(TabPage::toolForward);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC) && groupShown() == 1 && treeSelection() == idC; }));

  // Navigation mode takes the address box, Reload, Back and Forward away, and gives them back.
  TabPage* page = frame->currentPage();
  frame->navigator()->toggleNavMode();
  EXPECT_FALSE(page->isNavigationEnabled());
  for (int id : {TabPage::toolBack, TabPage::toolForward, TabPage::toolReload})
    EXPECT_FALSE(toolEnabled(id)) << id;
  EXPECT_FALSE(page->historyBox()->IsEnabled());
  frame->navigator()->toggleNavMode();
  EXPECT_TRUE(page->isNavigationEnabled());
  EXPECT_TRUE(toolEnabled(TabPage::toolBack));
  EXPECT_TRUE(toolEnabled(TabPage::toolReload));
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
  const int documentItems[] = {MainFrame::cmdSave, MainFrame::cmdSaveAs, MainFrame::cmdCloseDocument};
  wxAuiToolBar* navTools = frame->navigator()->toolBar();
  auto update = [&] {
    frame->UpdateWindowUI();  // the menus as they are updated when opened
    navTools->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
  };
  update();
  for (int id : documentItems) EXPECT_FALSE(bar->IsEnabled(id)) << id;
  EXPECT_TRUE(bar->IsEnabled(MainFrame::cmdNew));
  EXPECT_TRUE(bar->IsEnabled(MainFrame::cmdOpen));
  for (int id : Navigator::toolIds) EXPECT_FALSE(navTools->GetToolEnabled(id)) << id;

  menu(MainFrame::cmdNew);
  ASSERT_TRUE(frame->document()->isOpen());
  update();
  for (int id : documentItems) EXPECT_TRUE(bar->IsEnabled(id)) << id;
  for (int id : Navigator::toolIds)
    EXPECT_EQ(navTools->GetToolEnabled(id), id == Navigator::cmdNavMode || TreePanel::handlesCommand(id))
        << id;

  menu(MainFrame::cmdCloseDocument);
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

  menu(MainFrame::cmdNew);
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
  wxCommandEvent remove(wxEVT_MENU, TreePanel::cmdDeleteNode);
  tree->GetEventHandler()->ProcessEvent(remove);
  EXPECT_FALSE(tree->isNavigationMode());
  EXPECT_EQ(frame->document()->getNode(idA), nullptr);
  EXPECT_EQ(second->node(), nullptr);
  EXPECT_EQ(frame->notebook()->GetPageText(1), constantText("t.NewTab"));
  EXPECT_TRUE(pumpUntil([&] { return second->getCurrentUrl() == "about:blank"; })) << second->getCurrentUrl();
  EXPECT_TRUE(pumpUntil([&] { return pageShows(idC); })) << "the neighbour";
  ASSERT_TRUE(frame->save());
  EXPECT_EQ(runCommand("sqlite3 -batch '" + path.ToStdString() + "' 'select id from block where id in (" +
                       std::to_string(idA) + "," + std::to_string(idB) + ")'"),
            "");
}
