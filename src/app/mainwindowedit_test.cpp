// The Edit, Search, View and Text commands of the main window, each sent as
// the menu command event its entry sends, read back from the window, its
// page on WebKit, the settings, the X clipboard and the saved file.
#include <cstdio>
#include <fstream>
#include <iterator>

#include <gdk/gdk.h>
#include <wx/testing.h>

#include "app/mainwindow_test.h"
#include "app/model/editcommands.h"
#include "app/searchlist.h"
#include "core/nodepageaddress.h"
#include "page/webwindow.h"
#include "store/documentlock.h"
#include "testsupport/window/dialoganswer.h"
#include "testsupport/window/replacequestion.h"
#include "ui/dialogs/finddialogs.h"
#include "ui/dialogs/objectviewer.h"
#include "ui/dialogs/userpwddialogs.h"
#include "ui/model/findhistory.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `command` and answers the dialog of type T it shows modally, from
// inside the dialog's own modal loop (its buttons' handlers then run as for
// a user): `script` sets the fields and presses a button. False when no
// such dialog came within 15 seconds.
template <typename T>
bool answerModal(const std::function<void()>& command, const std::function<void(T*)>& script) {
  bool answered = false;
  wxStopWatch watch;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
        timer.Stop();
        answered = true;
        script(dialog);
        // A script that left it open: the dialog ends as cancelled.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        return;
      }
    if (watch.Time() > 15000) timer.Stop();
  });
  timer.Start(20);
  command();
  timer.Stop();
  return answered;
}

std::vector<wxString> choicesOf(wxComboBox* box) {
  std::vector<wxString> choices;
  for (unsigned i = 0; i < box->GetCount(); ++i) choices.push_back(box->GetString(i));
  return choices;
}

template <typename T>
std::vector<T*> windowsOf(wxWindow* parent) {
  std::vector<T*> found;
  for (wxWindow* child : parent->GetChildren())
    if (auto* window = dynamic_cast<T*>(child)) found.push_back(window);
  return found;
}

class EditCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Without it a document search stays in its start node.
    settingsIni->set("maxSearchCount", "1000");
    ASSERT_TRUE(frame->openFile(makeDocument()));
    DocumentStoreGuard guard;
    nodeOf(idA)->setBodyText("<p>apple one</p><p>Apple two</p>");
    nodeOf(idB)->setBodyText("<p>an APPLE a day</p>");
    nodeOf(idC)->setBodyText("<p>apple cider</p>");
  }
  void TearDown() override {
    settingsIni->remove("maxSearchCount");
    MainWindowTest::TearDown();
  }
  void showNode(int32_t id) {
    frame->treePanel()->selectNode(nodeOf(id), false);
    ASSERT_TRUE(pumpUntil([&] { return pageShows(id); })) << id;
  }
  ScriptResult run(const char* script) { return frame->currentPage()->browser()->RunScript(script); }
  wxString selection() {
    ScriptResult r = run("String(getSelection())");
    return r.ok ? r.value : "error: " + r.error;
  }
  wxString articleText() {
    ScriptResult r = run("document.getElementById('text').textContent");
    return r.ok ? r.value : "error: " + r.error;
  }
  SearchList* results() {
    std::vector<SearchList*> lists = windowsOf<SearchList>(frame);
    return lists.empty() ? nullptr : lists.front();
  }
  // Find from the menu, the dialog answered with the text, the range and the case box.
  void find(const wxString& text, int32_t range, bool matchCase, std::vector<wxString>* offered = nullptr) {
    EXPECT_TRUE(answerModal<FindDialog>([&] { menu(cmd::find); },
                                        [&](FindDialog* dialog) {
                                          if (offered) *offered = choicesOf(dialog->searchCombo);
                                          dialog->searchCombo->SetValue(text);
                                          dialog->caseBox->SetValue(matchCase);
                                          dialog->rangeBox->SetSelection(range);
                                          pressButton(dialog, wxID_OK);
                                        }));
  }
  size_t pageCount() { return frame->notebook()->GetPageCount(); }
};

// Each range from the Find entry: the document, the group and the selected
// node fill the results window (made once, where "schframe" says), the
// page range and a group range without a group find in the current page.
TEST_F(EditCommandsTest, FindSearchesTheRangeOrThePage) {
  settingsIni->set("schframe", "120,140,420,260");
  FindHistory::findHistory.clear();
  FindHistory::addFind("older");
  showNode(idA);
  std::vector<wxString> offered;
  find("apple", kRangeDocument, false, &offered);
  EXPECT_EQ(offered, (std::vector<wxString>{"older"})) << "the dialog offers the history";
  SearchList* list = results();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsShown());
  EXPECT_EQ(list->GetPosition(), wxPoint(120, 140));
  EXPECT_EQ(list->GetSize(), wxSize(420, 260));
  EXPECT_EQ(list->list()->GetItemCount(), 4) << "A twice, B, C";
  EXPECT_EQ(FindHistory::findHistory, (std::vector<wxString>{"apple", "older"}));

  // Case counts; the same window takes the hits.
  find("apple", kRangeDocument, true);
  EXPECT_EQ(windowsOf<SearchList>(frame).size(), 1u);
  EXPECT_EQ(list->list()->GetItemCount(), 2);

  ASSERT_TRUE(frame->groupContainer()->addGroupAtEnd(idA));
  ASSERT_TRUE(frame->groupContainer()->showNodeInGroup(idA, nullptr));
  ASSERT_EQ(groupShown(), idA);
  find("apple", kRangeGroup, false);
  EXPECT_EQ(list->list()->GetItemCount(), 3) << "A and B";
  frame->treePanel()->selectNode(nodeOf(idB), false);
  ASSERT_TRUE(pumpUntil([&] { return treeSelection() == idB && pageShows(idB); }));
  find("apple", kRangeFamily, false);
  EXPECT_EQ(list->list()->GetItemCount(), 1) << "B alone";

  find("a day", kRangePage, false);
  EXPECT_EQ(selection(), "a day");
  EXPECT_EQ(list->list()->GetItemCount(), 1);

  // The results window hidden, View shows it again; Find next and previous go on in the page.
  list->Hide();
  frame->DoMenuUpdates();  // as on idle: each menu asks for its own entries
  for (wxMenu* entries : {frame->GetMenuBar()->GetMenu(2), frame->GetMenuBar()->GetMenu(3)})
    EXPECT_TRUE(entries->FindItem(cmd::viewSearchList)->IsEnabled()) << "the entry in both menus";
  menu(cmd::viewSearchList);
  EXPECT_TRUE(list->IsShown());
  showNode(idA);
  find("apple", kRangePage, false);
  ASSERT_EQ(selection(), "apple");
  menu(cmd::findNext);
  EXPECT_EQ(selection(), "Apple");
  menu(cmd::findPrev);
  EXPECT_EQ(selection(), "apple");
  // An empty text and Cancel do nothing.
  find("", kRangeDocument, false);
  EXPECT_EQ(list->list()->GetItemCount(), 1);
  EXPECT_TRUE(answerModal<FindDialog>([&] { menu(cmd::find); },
                                      [](FindDialog* dialog) {
                                        dialog->searchCombo->SetValue("apple");
                                        dialog->rangeBox->SetSelection(kRangeDocument);
                                        pressButton(dialog, wxID_CANCEL);
                                      }));
  EXPECT_EQ(list->list()->GetItemCount(), 1);
}

// Replace runs the page's confirmed loop with the dialog's texts (here every
// hit at once, as Go answers); the saved file holds the replacement.
TEST_F(EditCommandsTest, ReplaceRunsThePagesLoop) {
  showNode(idA);
  frame->currentPage()->switchToEdit();
  ASSERT_TRUE(frame->currentPage()->isEditMode());
  wxTEST_DIALOG({ menu(cmd::replace); }, DialogAnswer<ReplaceDialog>([](ReplaceDialog* dialog) {
                  dialog->searchCombo->SetValue("apple");
                  dialog->replaceCombo->SetValue("pear");
                  dialog->caseBox->SetValue(false);
                  return int(kFindOk);
                }),
                wxExpectModal<ReplaceActionDialog>(kReplaceRest));
  EXPECT_EQ(articleText(), "pear onepear two");
  // File > Save as the user sends it: the page commits its article first.
  menu(cmd::save);
  ASSERT_FALSE(frame->document()->isModified());
  const std::string file = frame->document()->fileName.ToStdString();
  CommandResult body = runCommand(
      {"sqlite3", "-batch", file, "select cast(body as text) from block where id=" + std::to_string(idA)});
  EXPECT_NE(body.out.find("pear two"), std::string::npos) << body.out << body.err;
  EXPECT_EQ(body.out.find("pple"), std::string::npos) << body.out;
}

// Replace as the user drives it: the replaced words keep their bold, italic
// and colour (the replacement goes into the found text's own elements),
// Edit > Undo takes the "Go" back in one step, and a replace that finds
// nothing after the caret says so with the find's not-found tip.
TEST_F(EditCommandsTest, ReplaceKeepsFormattingAndSaysWhenNothingIsFound) {
  {
    DocumentStoreGuard guard;
    nodeOf(idC)->setBodyText(
        "<p><b>cat</b> and <i>cat</i>, <span style=\"color:#ff0000\">cat</span> and <b><i>cat</i></b></p>");
  }
  showNode(idC);
  TabPage* page = frame->currentPage();
  page->switchToEdit();
  ASSERT_TRUE(page->isEditMode());
  // Search > Replace, the dialog filled in as the user does, then the
  // question answered at each hit.
  auto replace = [&](const char* findText, const char* replacement, std::vector<int> answers) {
    DialogAnswer<ReplaceDialog> dialog([&](ReplaceDialog* d) {
      d->searchCombo->SetValue(findText);
      d->replaceCombo->SetValue(replacement);
      d->caseBox->SetValue(false);
      return int(kFindOk);
    });
    std::vector<wxExpectModal<ReplaceActionDialog>> questions;
    questions.reserve(answers.size());
    wxTestingModalHook hook(__FILE__, __LINE__);
    hook.AddExpectation(dialog);
    for (int answer : answers) {
      questions.emplace_back(answer);
      hook.AddExpectation(questions.back());
    }
    menu(cmd::replace);
    hook.CheckUnmetExpectations();
  };
  auto html = [&] {
    ScriptResult r = run("document.getElementById('text').innerHTML");
    return r.ok ? r.value : "error: " + r.error;
  };
  const wxString original = html();
  run("document.getElementById('text').focus(); getSelection().collapse(document.getElementById('text'), 0)");
  replace("cat", "dog", {kReplaceThis, kReplaceRest});
  const wxString replaced =
      "<p><b>dog</b> and <i>dog</i>, <span style=\"color:#ff0000\">dog</span> and <b><i>dog</i></b></p>";
  EXPECT_EQ(html(), replaced);
  // What the user types after it is a step of its own, taken back first;
  // the rest of the replacements stay one step behind it.
  run("document.execCommand('insertText', false, '!')");
  ASSERT_TRUE(pumpUntil([&] { return html() != replaced; }));
  menu(cmd::undo);
  EXPECT_TRUE(pumpUntil([&] { return html() == replaced; })) << "the typing first: " << html();

  menu(cmd::undo);
  EXPECT_TRUE(pumpUntil([&] {
    return html() ==
           "<p><b>dog</b> and <i>cat</i>, <span style=\"color:#ff0000\">cat</span> and <b><i>cat</i></b></p>";
  })) << "the rest in one step: "
      << html();
  menu(cmd::undo);
  EXPECT_TRUE(pumpUntil([&] { return html() == original; })) << html();

  // The caret after the last word: no hit follows it.
  run("getSelection().collapse(document.getElementById('text'), 1)");
  frame->articlePane()->hideTip();
  replace("cat", "dog", {});
  EXPECT_EQ(html(), original);
  ASSERT_TRUE(pumpUntil([&] { return frame->articlePane()->tipLine() != nullptr; })) << "no tip";
  EXPECT_EQ(frame->articlePane()->tipLine()->GetLabel(), constantText("s.NotFound"));
}

// Select all, copy, delete, undo and paste as text reach the page: the X
// clipboard (xclip) holds what Copy copied.
TEST_F(EditCommandsTest, EditEntriesReachThePage) {
  showNode(idB);
  TabPage* page = frame->currentPage();
  page->switchToEdit();
  page->focusWebControl();
  menu(cmd::selectAll);
  ASSERT_TRUE(pumpUntil([&] { return selection() == "an APPLE a day"; })) << selection();
  ASSERT_TRUE(pumpUntil([&] { return page->canCopySelection(); }));
  menu(cmd::copy);
  // The engine copies in its own process; the program owns the clipboard
  // once the loop has taken the copy in. Asked before that, xclip finds none.
  ASSERT_TRUE(pumpUntil(
      [] { return gdk_selection_owner_get(gdk_atom_intern_static_string("CLIPBOARD")) != nullptr; }));
  // xclip asks this process for the text: it runs in the background while the loop serves it.
  const std::string copied = *folder + "/copied.txt";
  std::remove(copied.c_str());
  runCommand(
      {"sh", "-c",
       "(xclip -o -selection clipboard > \"$1.part\" && mv \"$1.part\" \"$1\") </dev/null >/dev/null 2>&1 &",
       "sh", copied});
  EXPECT_TRUE(pumpUntil([&] { return wxFileExists(copied) && readFile(copied) == "an APPLE a day"; }))
      << (wxFileExists(copied) ? readFile(copied) : "nothing read");

  ASSERT_TRUE(pumpUntil([&] { return page->canCutSelection(); }));
  menu(cmd::textDelete);
  EXPECT_TRUE(pumpUntil([&] { return articleText().empty(); })) << articleText();
  menu(cmd::undo);
  EXPECT_TRUE(pumpUntil([&] { return articleText() == "an APPLE a day"; })) << articleText();
  // Paste as text goes through the page's own handler, queued.
  ASSERT_TRUE(run("getSelection().collapse(document.getElementById('text'), 0), true").ok);
  ASSERT_TRUE(pumpUntil([&] { return page->canPaste(); }));
  menu(cmd::pasteText);
  EXPECT_TRUE(pumpUntil([&] { return articleText() == "an APPLE a dayan APPLE a day"; })) << articleText();
}

// The View entries on the window and its tabs.
TEST_F(EditCommandsTest, ViewEntriesChangeTheWindow) {
  wxAuiNotebook* book = frame->notebook();
  const int tabHeight = book->GetTabCtrlHeight();
  ASSERT_GT(tabHeight, 1);
  menu(cmd::showTabs);
  EXPECT_EQ(book->GetTabCtrlHeight(), 0);
  menu(cmd::showTabs);
  EXPECT_EQ(book->GetTabCtrlHeight(), tabHeight) << "back at the default height";

  wxAuiPaneInfo& toolbar = frame->layout().GetPane("maintoolbar");
  ASSERT_TRUE(toolbar.IsShown());
  menu(cmd::showMainToolbar);
  EXPECT_FALSE(frame->layout().GetPane("maintoolbar").IsShown());
  EXPECT_FALSE(frame->mainTools()->IsShown());
  menu(cmd::showMainToolbar);
  EXPECT_TRUE(frame->layout().GetPane("maintoolbar").IsShown());

  // DocManager's broadcast as the program posts it.
  setWindowCommandPoster([](wxEvtHandler* target, const WindowCommand& command) {
    wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, command.id));
  });
  struct PosterReset {
    ~PosterReset() { setWindowCommandPoster(nullptr); }
  } posterReset;
  settingsIni->remove("stayonTip");
  frame->articlePane()->hideTip();
  menu(cmd::showTipBar);
  EXPECT_EQ(settingsIni->get("stayonTip"), "1");
  EXPECT_TRUE(pumpUntil([&] { return frame->articlePane()->tipLine() != nullptr; }))
      << "every window shows it";
  menu(cmd::showTipBar);
  EXPECT_EQ(settingsIni->get("stayonTip"), "0");
  EXPECT_TRUE(pumpUntil([&] { return frame->articlePane()->tipLine() == nullptr; }));

  // A new tab comes after the current one and is not selected.
  const size_t tabs = pageCount();
  const int selected = book->GetSelection();
  menu(cmd::newTab);
  EXPECT_EQ(pageCount(), tabs + 1);
  EXPECT_EQ(book->GetSelection(), selected);

  // Zoom step 6 of the default steps is 125 %.
  showNode(idA);
  settingsIni->remove("zoom");
  menu(cmd::zoomBase + 5);
  EXPECT_EQ(frame->currentPage()->getTextZoom(), 125);
  frame->DoMenuUpdates();
  EXPECT_TRUE(frame->GetMenuBar()->IsChecked(cmd::zoomBase + 5));
  menu(cmd::zoomBase + 19);
  EXPECT_EQ(frame->currentPage()->getTextZoom(), 125) << "past the steps: nothing";
  menu(cmd::zoomBase + 3);
  EXPECT_EQ(frame->currentPage()->getTextZoom(), 100);
}

// The engines, the posted search text and the web history each open a new
// selected tab at their address.
TEST_F(EditCommandsTest, SearchAddressesOpenInANewSelectedTab) {
  TestHttpServer web;
  web.fallback([](const TestRequest&) { return TestResponse{200, "text/html", "<p>found</p>", {}}; });
  settingsIni->set("webSearch1", "Local," + web.url("/engine"));
  settingsIni->set("webSearch2", "No address");
  settingsIni->set("searchtext", web.url("/one?q=%s&pct=100%"));
  settingsIni->set("searchtext2", "Two," + web.url("/two/%s"));
  auto opens = [&](const std::function<void()>& command, const std::string& target) {
    const size_t tabs = pageCount();
    command();
    EXPECT_EQ(pageCount(), tabs + 1);
    EXPECT_EQ(size_t(frame->notebook()->GetSelection()), tabs) << "the new tab is selected";
    EXPECT_TRUE(pumpUntil([&] {
      for (const TestRequest& request : web.requests())
        if (request.target == target) return true;
      return false;
    })) << target;
  };
  auto searchText = [&](int engine, const wxString& text) {
    wxCommandEvent search(wxEVT_MENU, cmd::searchText);
    search.SetInt(engine);
    search.SetString(text);
    frame->GetEventHandler()->ProcessEvent(search);
  };
  opens([&] { menu(cmd::webSearchBase); }, "/engine");
  opens([&] { searchText(1, "Mixed Case&x"); }, "/one?q=Mixed%20Case%26x&pct=100%");
  opens([&] { searchText(2, "Mixed Case"); }, "/two/mixed%20case");
  const size_t tabs = pageCount();
  menu(cmd::webSearchBase + 1);
  searchText(1, "");
  searchText(3, "no such engine");
  EXPECT_EQ(pageCount(), tabs) << "nothing to open";

  const size_t before = pageCount();
  menu(cmd::webHistory);
  EXPECT_EQ(pageCount(), before + 1);
  const wxString history = EditCommands::webHistoryUrl(httpPort, frame->document()->serial);
  EXPECT_TRUE(pumpUntil([&] { return frame->currentPage()->getCurrentUrl() == history; }))
      << frame->currentPage()->getCurrentUrl();
}

// HTML or plain text, outliner and read-only change the shown node; after
// a save the sqlite3 command line shows "m", "ol" and "ro" in the headers.
TEST_F(EditCommandsTest, TextEntriesChangeTheNode) {
  auto header = [&](int32_t id) {
    return runCommand({"sqlite3", "-batch", frame->document()->fileName.ToStdString(),
                       "select cast(hdr as text) from block where id=" + std::to_string(id)})
        .out;
  };
  showNode(idA);
  // Already HTML: the page stays on the node.
  menu(cmd::html);
  EXPECT_TRUE(pageShows(idA));
  EXPECT_EQ(nodeOf(idA)->getAttr(Key::m), "text/html");
  menu(cmd::plainText);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idA); }));
  EXPECT_EQ(nodeOf(idA)->getAttr(Key::m), "text/plain");
  menu(cmd::outliner);
  EXPECT_TRUE(nodeOf(idA)->getAttr(Key::ol).empty()) << "a plain-text node has no outline";

  showNode(idC);
  menu(cmd::outliner);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  EXPECT_EQ(nodeOf(idC)->getAttr(Key::ol), "N");

  showNode(idB);
  ASSERT_TRUE(frame->currentPage()->isNodeEditable());
  menu(cmd::readOnly);
  EXPECT_FALSE(frame->currentPage()->isNodeEditable());

  // File > Save as the user sends it: the page commits its article first.
  menu(cmd::save);
  ASSERT_FALSE(frame->document()->isModified());
  EXPECT_NE(header(idA).find("m=text/plain\n"), std::string::npos) << header(idA);
  EXPECT_NE(header(idC).find("ol=N\n"), std::string::npos) << header(idC);
  EXPECT_NE(header(idB).find("ro=1\n"), std::string::npos) << header(idB);

  // Outliner again removes the mark.
  showNode(idC);
  menu(cmd::outliner);
  ASSERT_TRUE(pumpUntil([&] { return pageShows(idC); }));
  EXPECT_TRUE(nodeOf(idC)->getAttr(Key::ol).empty());
}

// The current node's page in a browser window of its own; the stored-object
// viewer; the saved logins behind the master password.
TEST_F(EditCommandsTest, WindowsOfTheViewMenu) {
  showNode(idA);
  menu(cmd::openLinkInNewWindow);
  std::vector<WebWindow*> browsers = windowsOf<WebWindow>(frame);
  ASSERT_EQ(browsers.size(), 1u);
  const wxString expected =
      nodePageUrl(httpPort, frame->document()->serial, frame->currentPage()->group(), idA) + "?webwin=true";
  EXPECT_TRUE(pumpUntil([&] { return browsers[0]->browser()->GetCurrentURI() == expected; }))
      << browsers[0]->browser()->GetCurrentURI();

  menu(cmd::viewObjects);
  std::vector<ObjectViewer*> viewers = windowsOf<ObjectViewer>(frame);
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_TRUE(viewers[0]->IsShown());
  EXPECT_FALSE(viewers[0]->IsModal());
  EXPECT_EQ(viewers[0]->GetSize(), wxSize(500, 250));
  EXPECT_EQ(viewers[0]->document, frame->document());

  const wxString file = wxString::FromUTF8(*folder + "/logins.sql");
  const wxString salt = "salt of the test";
  if (wxFileExists(file)) wxRemoveFile(file);
  {
    Settings open(file, salt);
    ScopedGlobal<Settings*> logins(settingsDb, &open);
    ASSERT_FALSE(open.hasMasterPwd());
    menu(cmd::viewUserPwd);
    ASSERT_EQ(windowsOf<UserPwdListDialog>(frame).size(), 1u) << "no master password: the list at once";
    windowsOf<UserPwdListDialog>(frame)[0]->Destroy();
    ASSERT_TRUE(pumpUntil([&] { return windowsOf<UserPwdListDialog>(frame).empty(); }));
    open.changeMasterPwd("", "S3cret");
  }
  Settings locked(file, salt);
  ScopedGlobal<Settings*> logins(settingsDb, &locked);
  ASSERT_TRUE(locked.hasMasterPwd());
  wxTEST_DIALOG({ menu(cmd::viewUserPwd); }, wxExpectModal<EnterPasswordDialog>("", true));
  EXPECT_TRUE(windowsOf<UserPwdListDialog>(frame).empty()) << "cancelled: no list";
  wxTEST_DIALOG({ menu(cmd::viewUserPwd); }, wxExpectModal<EnterPasswordDialog>("S3cret"));
  EXPECT_EQ(windowsOf<UserPwdListDialog>(frame).size(), 1u);
}

}  // namespace
