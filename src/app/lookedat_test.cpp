// The real program under Xvfb: a document only opened and looked at closes
// without the question to save it, whatever the program itself wrote while
// opening, laying it out and closing it (the window, the panes, the tabs,
// the groups bar); that layout is in the file all the same, as the sqlite3
// command line reads it; a change of the user's still asks.
#include <cstdlib>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "app/useredit_test.h"
#include "core/folders.h"
#include "core/scopedglobal.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"
#include "testsupport/store.h"
#include "testsupport/window/program.h"

namespace {

const char* const question = "Save the changes?";
const char* const pageLoaded = "quenvel: node page loaded ";

// Root 1 over page 2 with a child; with `tabs`, two restored tabs, the
// child's selected. No layout is stored: the first open writes all of it.
// The child's id.
int makeDocument(const std::string& path, const std::string& data, bool tabs) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  Database document(nullptr);
  document.initNew();
  Node* child = document.newNode(2);
  document.getNode(2)->setAttr(Key::ch, wxString::Format("%d", child->id));
  if (tabs) document.setProjectAttr(Key::pgs, wxString::Format("1/%d*,1/2", child->id));
  document.fileName = wxString::FromUTF8(path);
  EXPECT_TRUE(document.saveAll());
  return child->id;
}

std::string projectValue(const std::string& path, const std::string& name) {
  std::string value =
      sqliteQuery(wxString::FromUTF8(path), "select value from project where name='" + name + "'");
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Ends the run as a close request does; success when it never asked to save.
::testing::AssertionResult closedWithoutTheQuestion(ProgramRun& run) {
  run.terminate();
  if (!run.waitForExit(60000)) return ::testing::AssertionFailure() << "still running\n" << run.errorText();
  if (run.exitCode() != 0)
    return ::testing::AssertionFailure() << "exit " << run.exitCode() << run.errorText();
  if (run.errorText().find(question) != std::string::npos)
    return ::testing::AssertionFailure() << "it asked\n" << run.errorText();
  return ::testing::AssertionSuccess();
}

// Five starts of the same file, so that a value that drifts from one start
// to the next, or a write that comes late, shows too.
TEST(LookedAtDocumentTest, OpenedFromTheCommandLineClosesWithoutTheQuestionAndKeepsItsLayout) {
  PrivateInstall install;
  const std::string path = install.root + "/looked.vesk";
  const int child = makeDocument(path, install.data, true);
  for (int start = 1; start <= 5; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ProgramRun run(install, {path});
    ASSERT_TRUE(run.waitForText(pageLoaded, startMs, 2)) << run.errorText();
    EXPECT_TRUE(closedWithoutTheQuestion(run));
    // What the program laid out is written without asking.
    for (const char* key : {"window", "paneTree", "paneGroup", "paneNotebook", "Gsize", "Gbg"})
      EXPECT_NE(projectValue(path, key), "") << key;
    EXPECT_EQ(projectValue(path, "grps"), "1");
    EXPECT_EQ(projectValue(path, "pgs"), "1/" + std::to_string(child) + "*,1/2");
  }
}

// A document handed over while a window shows another opens in a new
// window; neither asks on close, and the second keeps its layout too.
TEST(LookedAtDocumentTest, OpenedIntoANewWindowClosesWithoutTheQuestion) {
  PrivateInstall install;
  const std::string first = install.root + "/first.vesk", second = install.root + "/second.vesk";
  makeDocument(first, install.data, false);
  makeDocument(second, install.data, false);
  ProgramRun run(install, {first});
  ASSERT_TRUE(run.waitForText(pageLoaded, startMs)) << run.errorText();
  ProgramRun handOver(install, {second});
  ASSERT_TRUE(handOver.waitForExit(startMs)) << handOver.errorText();
  ASSERT_TRUE(run.waitForText("quenvel: document opened", 60000, 2)) << run.errorText();
  ASSERT_TRUE(run.waitForText(pageLoaded, 60000, 2)) << run.errorText();
  EXPECT_TRUE(closedWithoutTheQuestion(run));
  EXPECT_NE(projectValue(second, "window"), "");
  EXPECT_EQ(projectValue(second, "grps"), "1");
}

// File > New, looked at and closed: nothing to save, so no question and no
// file name asked for.
TEST(LookedAtDocumentTest, AnUntouchedNewDocumentClosesWithoutTheQuestion) {
  PrivateInstall install;
  ProgramRun run(install, {});
  ASSERT_TRUE(run.waitForText("quenvel: welcome page loaded", startMs)) << run.errorText();
  const unsigned long window = waitForWindow("Quenvel", 20000);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(chooseFileMenuItem(window, "n")) << "File > New";
  ASSERT_TRUE(run.waitForText(pageLoaded, 60000)) << run.errorText();
  EXPECT_TRUE(closedWithoutTheQuestion(run));
  EXPECT_EQ(run.errorText().find("asks for a file name"), std::string::npos) << run.errorText();
}

// The tree pane closed with its caption's close button: the layout the user
// made is no question on close, and it is kept in the file.
TEST(LookedAtDocumentTest, ClosingAPaneIsKeptWithoutTheQuestion) {
  PrivateInstall install;
  const std::string path = install.root + "/pane.vesk";
  makeDocument(path, install.data, false);
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText(pageLoaded, startMs)) << run.errorText();
  const unsigned long window = waitForWindow("pane.vesk", 20000);
  ASSERT_NE(window, 0u);
  xdotool("windowfocus --sync " + std::to_string(window));
  // The default layout at 0,0: the tree pane's caption, its close button at the right end.
  xdotool("mousemove 191 58 click 1");
  // The File menu opening afterwards shows that the click was handled first.
  const std::set<unsigned long> before = popupWindows();
  xdotool("key alt+f");
  ASSERT_TRUE(waitForNewPopup(before, 20000));
  xdotool("key Escape");
  EXPECT_TRUE(closedWithoutTheQuestion(run));
  std::smatch state;
  const std::string tree = projectValue(path, "paneTree");
  ASSERT_TRUE(std::regex_search(tree, state, std::regex("state=(\\d+)"))) << tree;
  constexpr long hiddenFlag = 1 << 1;  // wxAuiPaneInfo::optionHidden
  EXPECT_NE(std::stol(state[1]) & hiddenFlag, 0) << tree;
}

// A node added with the tree's tool is the user's change: the close asks
// (answered No by a run without dialogs), and nothing is written.
TEST(LookedAtDocumentTest, AChangeOfTheUsersStillAsks) {
  PrivateInstall install;
  const std::string path = install.root + "/edited.vesk";
  makeDocument(path, install.data, false);
  const std::string stored =
      sqliteQuery(wxString::FromUTF8(path), "select id, hex(hdr) from block order by id");
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText(pageLoaded, startMs)) << run.errorText();
  const unsigned long window = waitForWindow("edited.vesk", 20000);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(addNodeBelowTheFirstPage(run, window, path)) << run.errorText();
  run.terminate();
  EXPECT_TRUE(run.waitForText(question, 60000)) << run.errorText();
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(sqliteQuery(wxString::FromUTF8(path), "select id, hex(hdr) from block order by id"), stored);
}

}  // namespace
