// The Tools, Windows and Help commands of the main window, sent as the menus
// send them to the real window: the pane layout and the groups bar's
// orientation, the window list under a window manager, bookmarks, imported
// pages and saved logins of pages of a loopback test server, the diary's
// questions, the browser windows of the tip of the day and the update check,
// help and the about box.
#include <wx/display.h>
#include <wx/testing.h>

#include "app/mainwindow_test.h"
#include "app/model/commandtable.h"
#include "app/model/toolcommands.h"
#include "page/customstyledialog.h"
#include "page/webwindow.h"
#include "testsupport/window/messageanswer.h"
#include "tree/creatediary.h"

namespace {

// The message box as shown: its text and caption.
struct ShownMessage {
  wxString text, caption;
};
// The message box answered with `answer`, what it showed kept in `shown`.
wxExpectModal<MyMessage> answerMessage(int answer, ShownMessage* shown) {
  return wxExpectModal<MyMessage>(answer, &shown->text, nullptr, &shown->caption);
}

// The diary dialog, confirmed with the year it opens on.
class ConfirmDiary : public wxExpectModalBase<CreateDiary, ConfirmDiary> {
 public:
  explicit ConfirmDiary(int* shown) : shown(shown) {}
  int OnInvoked(CreateDiary* dialog) const override {
    ++*shown;
    wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
    ok.SetEventObject(dialog->FindWindow(kIdOk));
    dialog->FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
    return dialog->GetReturnCode();
  }

 private:
  int* shown;
};

// The browser windows open now that are not in `before`.
std::vector<WebWindow*> newWebWindows(const std::set<wxWindow*>& before) {
  std::vector<WebWindow*> found;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* web = dynamic_cast<WebWindow*>(window); web && !before.count(window)) found.push_back(web);
  return found;
}
std::set<wxWindow*> topWindows() { return {wxTopLevelWindows.begin(), wxTopLevelWindows.end()}; }

std::string firstWord(const std::string& text) { return text.substr(0, text.find_first_of(" \n")); }

}  // namespace

// Reset layout on a 900 by 600 client area gives both side panes 297 by 280
// and the groups bar its vertical form; the orientation command toggled
// twice comes back to its start with the same group highlighted; a reset
// of a horizontal bar leaves it vertical, with "Glay" 0.
TEST_F(MainWindowTest, ResetLayoutAndTheGroupsBarOrientation) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  frame->SetClientSize(900, 600);
  ASSERT_TRUE(pumpUntil([&] { return frame->GetClientSize() == wxSize(900, 600); }))
      << frame->GetClientSize().x << "x" << frame->GetClientSize().y;
  Database* doc = frame->document();
  auto glay = [&] {
    DocumentStoreGuard guard;
    return doc->getProjectInt(Key::Glay);
  };
  menu(cmd::resetLayout);
  wxAuiManager& layout = frame->layout();
  for (const char* name : {"tree", "group"}) {
    const wxAuiPaneInfo& pane = layout.GetPane(name);
    ASSERT_TRUE(pane.IsOk()) << name;
    EXPECT_EQ(pane.best_size, wxSize(297, 280)) << name;
    EXPECT_TRUE(pane.IsLeftDockable() && pane.IsRightDockable() && pane.IsTopDockable() &&
                pane.IsBottomDockable() && pane.IsFloatable() && pane.IsMovable())
        << name;
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT) << name;
    EXPECT_TRUE(pane.HasCaption()) << name;
  }
  EXPECT_EQ(layout.GetPane("tree").caption, constantText("t.Navigator"));
  EXPECT_EQ(layout.GetPane("group").caption, constantText("t.Category"));
  EXPECT_FALSE(layout.GetPane("group").HasGripper());
  const wxAuiPaneInfo& centre = layout.GetPane("notebook");
  EXPECT_EQ(centre.dock_direction, wxAUI_DOCK_CENTRE);
  EXPECT_FALSE(centre.HasCaption());
  EXPECT_EQ(centre.window, frame->articlePane());
  EXPECT_TRUE(frame->navigator()->IsShown() && frame->groupContainer()->IsShown());

  const int32_t group = groupShown();
  ASSERT_NE(group, 0);
  ASSERT_EQ(glay(), 0);
  menu(cmd::groupHorizontal);
  EXPECT_EQ(glay(), 1);
  EXPECT_TRUE(frame->groupContainer()->groupContainer()->isHorizontal());
  EXPECT_TRUE(layout.GetPane("group").HasGripper());
  EXPECT_FALSE(layout.GetPane("group").HasCaption());
  EXPECT_EQ(groupShown(), group);
  frame->UpdateWindowUI();
  EXPECT_TRUE(frame->GetMenuBar()->IsChecked(cmd::groupHorizontal));
  menu(cmd::groupHorizontal);
  EXPECT_EQ(glay(), 0);
  EXPECT_FALSE(frame->groupContainer()->groupContainer()->isHorizontal());
  EXPECT_TRUE(layout.GetPane("group").HasCaption());
  EXPECT_FALSE(layout.GetPane("group").HasGripper());
  EXPECT_EQ(groupShown(), group);

  menu(cmd::groupHorizontal);
  ASSERT_EQ(glay(), 1);
  menu(cmd::resetLayout);
  EXPECT_EQ(glay(), 0);
  EXPECT_FALSE(frame->groupContainer()->groupContainer()->isHorizontal());
  EXPECT_TRUE(layout.GetPane("group").HasCaption());
  EXPECT_EQ(groupShown(), group);
}

// The window list's second item raises the second window, even minimised;
// an item past the list does nothing.
TEST_F(MainWindowTest, WindowListRaisesTheChosenWindow) {
  WindowManager manager;
  ASSERT_TRUE(manager.running());
  auto* second = new MainFrame("quokka second window", wxPoint(40, 40), wxSize(600, 400));
  second->Show();
  frame->SetTitle("quokka first window");
  auto xidOf = [](const char* title) {
    std::string found;
    pumpUntil([&] {
      found = xdotool({"search", "--name", title});
      return !found.empty() && std::isdigit(static_cast<unsigned char>(found[0]));
    });
    return std::strtoul(found.c_str(), nullptr, 10);
  };
  const unsigned long first = xidOf("quokka first window"), other = xidOf("quokka second window");
  ASSERT_NE(first, 0u);
  ASSERT_NE(other, 0u);
  auto onTop = [&] {
    std::vector<unsigned long> order = stackingOrder();
    return order.empty() ? 0ul : order.back();
  };
  ASSERT_EQ(docManager->count(), 2u);
  ASSERT_EQ(docManager->window(1), second);

  frame->Raise();
  ASSERT_TRUE(pumpUntil([&] { return onTop() == first; }));
  menu(cmd::windowBase + 1);
  EXPECT_TRUE(pumpUntil([&] { return onTop() == other; })) << "the second window is raised";

  second->Iconize(true);
  ASSERT_TRUE(pumpUntil([&] { return second->IsIconized(); }));
  menu(cmd::windowBase + 1);
  EXPECT_TRUE(pumpUntil([&] { return !second->IsIconized() && onTop() == other; }))
      << "a minimised window comes back on top";

  menu(cmd::windowBase);
  EXPECT_TRUE(pumpUntil([&] { return onTop() == first; }));
  menu(cmd::windowBase + 2);  // no third window
  EXPECT_EQ(onTop(), first);
}

// Bookmark and import page of a web page of a test server: the bookmark
// keeps title and address, the imported page title and HTML without what
// would run as script, read back from the saved file with sqlite3.
TEST_F(MainWindowTest, BookmarkAndImportPageMakeNodesOfTheShownPage) {
  const wxString path = makeDocument();
  ASSERT_TRUE(frame->openFile(path));
  TestHttpServer web;
  web.route("/quokka",
            "<html><head><title>Quokka facts</title></head><body><p id=\"x\">Short tails</p>"
            "<script>var quokka = 1;</script><a href=\"javascript:alert(1)\" onclick=\"alert(2)\">go</a>"
            "<a href=\"/more\">more</a></body></html>");
  frame->treePanel()->SelectItem(frame->treePanel()->itemOfNodeId(idA));
  TabPage* page = frame->currentPage();
  ASSERT_NE(page, nullptr);
  const wxString url = wxString::FromUTF8(web.url("/quokka"));
  page->openUrl(url);
  ASSERT_TRUE(pumpUntil([&] {
    return page->isWebPageShown() && page->getPageInfo().title == "Quokka facts";
  })) << page->getPageInfo().title;

  menu(cmd::bookmark);
  menu(cmd::importPage);
  ASSERT_TRUE(frame->save());
  const std::string titled = "from block where instr(hdr, cast('Quokka facts' as blob)) > 0";
  EXPECT_EQ(sqliteQuery(path, "select count(*) " + titled), "2\n");
  EXPECT_EQ(sqliteQuery(path, "select count(*) " + titled + " and instr(hdr, cast('" + url.utf8_string() +
                                  "' as blob)) > 0"),
            "1\n")
      << "the bookmark holds the address, the imported page does not";

  // The imported page's body, as the file holds it.
  const std::string id = sqliteQuery(
      path, "select id " + titled + " and instr(hdr, cast('" + url.utf8_string() + "' as blob)) = 0");
  ASSERT_FALSE(id.empty());
  const wxString body = wxString::FromUTF8(
      sqliteQuery(path, "select cast(body as text) from block where id=" + id.substr(0, id.find('\n'))));
  EXPECT_NE(body.Find("Short tails"), wxNOT_FOUND) << body;
  EXPECT_EQ(body.Find("<script"), wxNOT_FOUND) << body;
  EXPECT_EQ(body.Find("onclick"), wxNOT_FOUND) << body;
  EXPECT_EQ(body.Find("javascript:"), wxNOT_FOUND) << body;
  EXPECT_NE(body.Find(wxString::FromUTF8(web.url("/more"))), wxNOT_FOUND) << "links made absolute: " << body;

  // On the node's own page there is nothing to bookmark.
  frame->treePanel()->SelectItem(frame->treePanel()->itemOfNodeId(idC));
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  const std::string blocks = sqliteQuery(path, "select count(*) from block");
  menu(cmd::bookmark);
  ASSERT_TRUE(frame->save());
  EXPECT_EQ(sqliteQuery(path, "select count(*) from block"), blocks);
}

// Save login from the Tools menu offers the login typed into the page's
// form and stores it.
TEST_F(MainWindowTest, SaveLoginFromTheToolsMenuStoresTheLogin) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  TestHttpServer web;
  web.route("/login",
            "<html><body><form><input id=\"user\" name=\"user\"><input type=\"password\" id=\"pw\" "
            "name=\"pw\"></form></body></html>");
  const wxString file = wxString::FromUTF8(*folder + "/ToolsSettings.sql");
  if (wxFileExists(file)) wxRemoveFile(file);
  Settings store(file, "Kq8v!Zr3#Lw6pT2m9x");
  store.setRememberPwds(true);
  ScopedGlobal<Settings*> storeSwap(settingsDb, &store);
  TabPage* page = frame->currentPage();
  page->openUrl(wxString::FromUTF8(web.url("/login")));
  ASSERT_TRUE(pumpUntil([&] {
    ScriptResult r = page->browser()->RunScript("document.getElementById('pw') ? 'yes' : 'no'");
    return r.ok && r.value == "yes";
  }));
  ASSERT_TRUE(page->browser()
                  ->RunScript("document.getElementById('user').value='ann';"
                              "document.getElementById('pw').value='S3cret';'done'")
                  .ok);
  wxTEST_DIALOG(menu(cmd::savePwd), wxExpectModal<SaveUserPwdDialog>());
  wxString userId, user, pwdId, pwd;
  ASSERT_TRUE(store.getUserPwd(wxString::FromUTF8(web.url("/login")), userId, user, pwdId, pwd));
  EXPECT_EQ(user, "ann");
  EXPECT_EQ(pwd, "S3cret");
}

// The diary command: without a selection it says so; an empty node opens
// the dialog without a question; a bookmark asks first, and No leaves it;
// Yes and OK make the diary, the node a page of its own.
TEST_F(MainWindowTest, DiaryCommandAsksBeforeReplacingContent) {
  ScopedGlobal<bool> asking(runSwitches.nonInteractive, false);
  ScopedGlobal<wxDateTime> today(CreateDiary::testSeamToday, wxDateTime(31, wxDateTime::Aug, 2016, 15));
  ASSERT_TRUE(frame->openFile(makeDocument()));
  TreePanel* tree = frame->treePanel();
  ShownMessage shown;
  tree->Unselect();
  ASSERT_EQ(tree->getSelectedNode(), nullptr);
  wxTEST_DIALOG(menu(cmd::createDiary), answerMessage(kResultOk, &shown));
  EXPECT_EQ(shown.text, constantText("dia.SelectNode"));
  EXPECT_EQ(shown.caption, constantText("s.Title"));

  int dialogs = 0;
  tree->SelectItem(tree->itemOfNodeId(idC));
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  wxTEST_DIALOG(menu(cmd::createDiary), ConfirmDiary(&dialogs));
  EXPECT_EQ(dialogs, 1);
  {
    DocumentStoreGuard guard;
    EXPECT_EQ(nodeOf(idC)->getIntList(Key::ch).size(), 12u);
  }
  // The page of the node loads again and shows the year.
  TabPage* page = frame->currentPage();
  EXPECT_TRUE(pumpUntil([&] {
    ScriptResult r =
        page->browser()->RunScript("document.querySelector('table.calMonthTbl') ? 'year' : 'no'");
    return pageShows(idC) && r.ok && r.value == "year";
  }));

  {
    DocumentStoreGuard guard;
    nodeOf(idB)->setAttr(Key::url, "https://example.org/");
    nodeOf(idB)->setAttr(Key::ro, "1");
  }
  tree->SelectItem(tree->itemOfNodeId(idB));
  wxTEST_DIALOG(menu(cmd::createDiary), answerMessage(kResultNo, &shown));
  EXPECT_EQ(shown.text, constantText("dia.Warning"));
  EXPECT_EQ(dialogs, 1) << "No leaves the node";
  wxTEST_DIALOG(menu(cmd::createDiary), answerMessage(kResultYes, &shown), ConfirmDiary(&dialogs));
  EXPECT_EQ(dialogs, 2);
  DocumentStoreGuard guard;
  EXPECT_EQ(nodeOf(idB)->getAttr(Key::url), "");
  EXPECT_EQ(nodeOf(idB)->getAttr(Key::m), "text/html");
  EXPECT_EQ(nodeOf(idB)->getIntList(Key::ch).size(), 12u);
}

// The tip of the day and the update check open browser windows of their
// sizes on their pages; the check stores its day and relabels its entry.
TEST_F(MainWindowTest, TipOfDayAndUpdateCheckOpenBrowserWindows) {
  TestHttpServer web;
  web.route("/update", "<html><head><title>Quenvel updates</title></head><body>none</body></html>");
  const wxString keptUrl = constantsIni->get("upd.URL");
  struct Restore {
    wxString url;
    ~Restore() { constantsIni->set("upd.URL", url); }
  } restore{keptUrl};
  constantsIni->set("upd.URL", wxString::FromUTF8(web.url("/update")) + "?version=%s&x=%d");
  settingsIni->remove("lastUpdateCheck");

  std::set<wxWindow*> before = topWindows();
  menu(cmd::checkUpdate);
  std::vector<WebWindow*> opened = newWebWindows(before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->GetSize(), wxSize(450, 500));
  EXPECT_EQ(opened[0]->owner(), frame);
  EXPECT_EQ(opened[0]->documentSerial(), 0);
  EXPECT_TRUE(pumpUntil([&] {
    for (const TestRequest& r : web.requests())
      if (r.target == "/update?version=" + Tools::productVersion().utf8_string() + "&x=%d") return true;
    return false;
  })) << "the version goes in as text";
  const wxString day = wxDateTime::Today().Format("%Y-%m-%d");
  EXPECT_EQ(settingsIni->get("lastUpdateCheck"), day);
  EXPECT_EQ(frame->GetMenuBar()->GetLabel(cmd::checkUpdate),
            Menus::checkUpdateLabel(constantText("m.CheckUpdate"), day));
  EXPECT_NE(frame->GetMenuBar()->GetLabel(cmd::checkUpdate).Find(day), wxNOT_FOUND);

  before = topWindows();
  menu(cmd::tipOfDay);
  opened = newWebWindows(before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->GetSize(), wxSize(450, 350));
  EXPECT_TRUE(pumpUntil([&] {
    return opened[0]->browser()->GetCurrentURI() ==
           wxString::Format("http://localhost:%d/app/tipofday?dbid=0", int(httpPort));
  })) << opened[0]->browser()->GetCurrentURI();
}

// The tip of the day over a window near the screen's corner, as at a first
// start on a small screen: it lies inside the work area of the monitor,
// frame and all.
TEST_F(MainWindowTest, TheTipOfTheDayLiesInsideTheWorkArea) {
  WindowManager manager;  // it frames the windows, as a user's does
  ASSERT_TRUE(manager.running());
  const wxRect area = wxDisplay(0u).GetClientArea();
  frame->SetSize(area.GetRight() - 500, area.GetBottom() - 300, 600, 400);
  ASSERT_TRUE(pumpUntil([&] { return frame->GetScreenPosition().y == area.GetBottom() - 300; }));
  const std::set<wxWindow*> before = topWindows();
  menu(cmd::tipOfDay);
  const std::vector<WebWindow*> opened = newWebWindows(before);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return opened[0]->IsShownOnScreen(); }));
  const wxRect placed = opened[0]->GetScreenRect();
  EXPECT_TRUE(area.Contains(placed)) << placed.x << "," << placed.y << " " << placed.width << "x"
                                     << placed.height << " beyond " << area.width << "x" << area.height;
  EXPECT_EQ(placed.GetSize(), wxSize(450, 350));
}

// Help opens the installation's help document in this window; the custom
// styles command shows its dialog over this window.
TEST_F(MainWindowTest, HelpAndCustomStylesOpenWhatTheyName) {
  menu(cmd::help);
  ASSERT_TRUE(frame->document()->isOpen());
  EXPECT_TRUE(wxFileName(frame->document()->fileName).SameAs(wxFileName(dataFolder + "help.vesk")))
      << frame->document()->fileName;
  EXPECT_GT(frame->document()->getNode(1)->getIntList(Key::ch).size(), 0u) << "the help has pages";

  struct Styles : wxExpectModalBase<CustomStyleEditDialog, Styles> {
    wxWindow** parent;
    explicit Styles(wxWindow** parent) : parent(parent) {}
    int OnInvoked(CustomStyleEditDialog* dialog) const override {
      *parent = dialog->GetParent();
      return kResultCancel;
    }
  };
  wxWindow* parent = nullptr;
  wxTEST_DIALOG(menu(cmd::customStyle), Styles(&parent));
  EXPECT_EQ(parent, frame);
}

// The about box names the versions the linked libraries report, as the
// peers' own tools tell them.
TEST_F(MainWindowTest, AboutNamesTheLinkedVersions) {
  ScopedGlobal<bool> asking(runSwitches.nonInteractive, false);
  ShownMessage shown;
  wxTEST_DIALOG(menu(cmd::about), answerMessage(kResultOk, &shown));
  EXPECT_EQ(shown.caption, constantText("s.AboutTitle"));
  EXPECT_EQ(shown.caption, "About Quenvel");
  const std::string sqlite = firstWord(runCommand({"sqlite3", "--version"}).out);
  const std::string wx = firstWord(runCommand({"wx-config", "--version"}).out);
  const std::string webkit = firstWord(runCommand({"pkg-config", "--modversion", "webkit2gtk-4.0"}).out);
  ASSERT_FALSE(sqlite.empty() || wx.empty() || webkit.empty());
  const std::string text = shown.text.utf8_string();
  EXPECT_NE(text.find("\nDatabase engine: SQLite " + sqlite + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nBased on wxWidgets " + wx + "\n"), std::string::npos) << text;
  EXPECT_TRUE(shown.text.EndsWith(wxString::FromUTF8("\nXUL Runner : " + webkit + " - " + webkit))) << text;
  EXPECT_TRUE(shown.text.StartsWith("Quenvel\nPersonal organizer, outliner with web browser.\n\nVersion " +
                                    Tools::productVersion() + " as of " + Tools::buildDate() + "\n"))
      << text;
}
