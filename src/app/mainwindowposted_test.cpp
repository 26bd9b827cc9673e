// The commands posted to the main window and its own keys: each posted
// command reaches its target, the window's keys work inside the page, and a
// saved login waiting for the master password prompts once.
#include "app/mainwindow_test.h"

#include <sys/stat.h>

#include <fstream>

#include <wx/testing.h>

#include "core/pagetoken.h"
#include "core/urlutil.h"
#include "store/windowcommand.h"
#include "testsupport/window/messageanswer.h"
#include "testsupport/window/webviewkeys.h"
#include "ui/dialogs/calendardialog.h"
#include "tree/model/treemenu.h"
#include "ui/dialogs/bookmarkdialog.h"
#include "ui/model/dialoglayout.h"

namespace {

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

  // 1415 through a recording launcher: what is opened how, a stored file
  // link read as every reader reads it (absolute after "file:///", names
  // with blanks and "#" as they are); a failure is told, not hidden.
  RecordingLauncher launcher;
  frame->setTestSeamLauncher(&launcher);
  const wxString here = wxString::FromUTF8(folder->c_str());
  wxMkdir(here + "/a folder #2");
  struct LinkRow {
    wxString path, args, wdir;
    Posted::OpenPlan::Op op;
    wxString target;
  } links[] = {
      {"https://example.org/a%20b", "", "", Posted::OpenPlan::Op::browse, "https://example.org/a%20b"},
      {"file:///" + here + "/a folder #2", "", "", Posted::OpenPlan::Op::explore, here + "/a folder #2"},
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
  frame->setTestSeamLauncher(nullptr);
}

// A file link typed into the bookmark dialog as the standard URL of a file
// is stored as the absolute path it names, and the bookmark opened in the
// system (the tree's command, which posts 1415) hands the launcher that file,
// the one the page view and the export read from the same link.
TEST_F(MainWindowTest, ABookmarkedStandardFileUrlOpensTheFileItNames) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  const std::string file = *folder + "/linked files/report #1.pdf";
  wxMkdir(wxString::FromUTF8(*folder + "/linked files"));
  std::ofstream(file) << "%PDF-1.4\n";
  TreePanel* tree = frame->treePanel();
  tree->SelectItem(tree->findItem(idC, false));
  bool answered = false;
  wxTimer dialogWatch;
  dialogWatch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<BookmarkDialog*>(window);
          dialog && !answered && dialog->IsModal() && dialog->IsShownOnScreen()) {
        answered = true;
        dialog->urlBox->SetValue(wxString::FromUTF8("file://" + percentEncodePath(file)));
        dialog->labelBox->SetValue("Report");
        wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
        ok.SetEventObject(dialog->FindWindow(kIdOk));
        dialog->FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
      }
  });
  dialogWatch.Start(20);
  wxCommandEvent newBookmark(wxEVT_MENU, treecmd::newBookmark);
  tree->GetEventHandler()->ProcessEvent(newBookmark);
  dialogWatch.Stop();
  ASSERT_TRUE(answered);
  Node* mark = nullptr;
  {
    DocumentStoreGuard guard;
    mark = nodeOf(frame->document()->getNode(1)->getIntList(Key::ch).back());
  }
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->getAttr(Key::cap), "Report");
  EXPECT_EQ(mark->getAttr(Key::url), wxString::FromUTF8("file:///" + file)) << "the stored form";
  EXPECT_EQ(frame->document()->localPathOfUrl(mark), wxString::FromUTF8(file));

  RecordingLauncher launcher;
  frame->setTestSeamLauncher(&launcher);
  tree->contextItem = tree->findItem(mark->id, false);
  wxCommandEvent open(wxEVT_MENU, treecmd::openInBrowser);
  tree->GetEventHandler()->ProcessEvent(open);
  ASSERT_TRUE(pumpUntil([&] { return !launcher.plans.empty(); }));
  EXPECT_EQ(int(launcher.plans.back().op), int(Posted::OpenPlan::Op::open));
  EXPECT_EQ(launcher.plans.back().target, wxString::FromUTF8(file));
  frame->setTestSeamLauncher(nullptr);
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
        EXPECT_EQ(runCommand({"curl", "-s", "-H", "X-Quenvel-Token: " + pageScriptToken(), url}).out, "OK");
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
  web.route("/login",
            "<html><body><form><input id=\"user\"><input type=\"password\" id=\"pw\"></form></body></html>");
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
      pressButton(dialog, kIdOk);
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

// A link of a page that would start a program asks first, naming the
// program, its arguments and its folder: No starts nothing, Yes starts it
// with those arguments in that folder. The user follows the page's link with
// a key; the page script asks the server, which hands it to this window.
TEST_F(MainWindowTest, AProgramLinkInAPageAsksBeforeItStarts) {
  ASSERT_TRUE(frame->openFile(makeDocument()));
  const std::string tool = *folder + "/tool.sh";
  std::ofstream(tool) << "#!/bin/sh\n";
  chmod(tool.c_str(), 0755);
  {
    DocumentStoreGuard lock;
    nodeOf(idC)->setBodyBytes("<p><a id=\"run\" style=\"font-size:40px\" href=\"/open/%3c" + tool +
                              "%3e?dbid=" + std::to_string(frame->document()->serial) +
                              "&amp;args=-x%20%22two%20words%22&amp;wdir=/tmp\">Run</a></p>");
  }
  setWindowCommandPoster([](wxEvtHandler* target, const WindowCommand& command) {
    auto* event = new wxCommandEvent(wxEVT_MENU, command.id);
    event->SetInt(command.intValue);
    event->SetString(command.text);
    event->SetClientData(command.clientData);
    wxQueueEvent(target, event);
  });
  struct PosterReset {
    ~PosterReset() { setWindowCommandPoster(nullptr); }
  } posterReset;
  ScopedGlobal<bool> asking(runSwitches.nonInteractive, false);
  RecordingLauncher launcher;
  frame->setTestSeamLauncher(&launcher);
  // The link is followed with Return on the focused link, as the keyboard
  // gives it. (A click of the pointer does not reach the page's link here:
  // the page view saves the article when the button goes down, and the
  // engine then gets the button's release before its press.)
  frame->treePanel()->selectNode(nodeOf(idA), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  frame->treePanel()->selectNode(nodeOf(idC), false);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  IWebControl* web = frame->currentPage()->browser();
  auto followLink = [&] {
    ASSERT_EQ(web->RunScript("document.getElementById('run').focus(); document.activeElement.id").value,
              "run");
    GtkWidget* view = findWebView(static_cast<GtkWidget*>(web->GetWindow()->GetHandle()));
    ASSERT_NE(view, nullptr);
    sendKeyToWebView(view, GDK_KEY_Return);
  };
  for (int answer : {kResultNo, kResultYes}) {
    wxString shown;
    wxTEST_DIALOG(
        {
          followLink();
          EXPECT_TRUE(pumpUntil([&] { return !shown.empty(); })) << "no question";
        },
        wxExpectModal<MyMessage>(answer, &shown));
    EXPECT_NE(shown.Find(wxString::FromUTF8(tool.c_str())), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find("-x \"two words\""), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find("/tmp"), wxNOT_FOUND) << shown;
    if (answer == kResultNo) {
      // The answer came inside the window's handler, which has returned since.
      EXPECT_TRUE(launcher.plans.empty()) << "started although the answer was No";
      continue;
    }
    ASSERT_TRUE(pumpUntil([&] { return !launcher.plans.empty(); }));
    EXPECT_EQ(int(launcher.plans.back().op), int(Posted::OpenPlan::Op::run));
    EXPECT_EQ(launcher.plans.back().argv,
              (std::vector<wxString>{wxString::FromUTF8(tool.c_str()), "-x", "two words"}));
    EXPECT_EQ(launcher.plans.back().folder, "/tmp");
  }
  frame->setTestSeamLauncher(nullptr);
}
