// The main window's document commands in the real program under Xvfb: open
// failures and the password step from the command line, one window per file
// whatever the path's spelling, and a close whose save fails.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/init.h>

#include "app/useredit_test.h"
#include "testsupport/window/program.h"
#include "core/scopedglobal.h"
#include "core/folders.h"
#include "core/propsimple.h"
#include "core/windowvalue.h"
#include "store/database.h"
#include "store/format.h"
#include "testsupport/store.h"

namespace {

const char* const welcomeLoaded = "quenvel: welcome page loaded";
const char* const documentOpened = "quenvel: document opened";

// A saved document at `path`; protected by `password` when one is given.
void makeDocument(const std::string& path, const std::string& data, const wxString& password = {}) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  Database document(nullptr);
  document.initNew();
  document.fileName = wxString::FromUTF8(path);
  ASSERT_TRUE(document.saveAll());
  if (!password.empty()) {
    auto* cipher = new Crypt();
    cipher->setKey(cipherKeyText(document.dbid(), password, document.getProjectAttr(Key::c)));
    ASSERT_TRUE(document.setPassword(cipher, password));
  }
}

// The line of the message that holds `told`, and the line after it.
std::pair<std::string, std::string> messageLines(const std::string& err, const std::string& told) {
  size_t at = err.find(told);
  if (at == std::string::npos) return {};
  size_t start = err.rfind('\n', at) + 1, end = err.find('\n', at);
  if (end == std::string::npos) return {err.substr(start), {}};
  size_t next = err.find('\n', end + 1);
  return {err.substr(start, end - start),
          err.substr(end + 1, next == std::string::npos ? next : next - end - 1)};
}

// One CTest test per case, so that a loaded machine meets each case with the whole time-out.
class FailedOpensTellWhyAndLeaveTheEmptyWindowTest : public ::testing::TestWithParam<int> {};

TEST_P(FailedOpensTellWhyAndLeaveTheEmptyWindowTest, Case) {
  struct Case {
    const char* name;
    std::string sql;  // applied to the saved document
    bool missing, protectedDoc;
    std::string told;
    bool folder = false;
  } static const cases[] = {
      {"a folder", "", true, false, "it is a folder", true},
      {"missing file", "", true, false, "the file is missing or is not a database"},
      {"newer version", "update project set value='9.0' where name='version'", false, false,
       "made by a newer version of Quenvel"},
      {"not a document", "drop table project", false, false, "is not a Quenvel document"},
      {"unknown cipher", "update project set value='des,md5,' where name='c_algo'", false, true,
       "protected by a cipher that this version cannot read"},
      {"password not given", "", false, true, "the document asks for its password"},
  };
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    std::string path = install.root + "/doc.vesk";
    if (c.folder) mkdir(path.c_str(), 0700);
    if (!c.missing) makeDocument(path, install.data, c.protectedDoc ? "s3cret" : "");
    if (!c.sql.empty()) sqliteQuery(path, c.sql);
    ProgramRun run(install, {path});
    ASSERT_TRUE(run.waitForText(welcomeLoaded, startMs)) << run.errorText();
    EXPECT_NE(run.errorText().find(c.told), std::string::npos) << run.errorText();
    // The message names the file: the text, then the path on a line of its own.
    if (std::string(c.name) != "password not given") {
      EXPECT_EQ(messageLines(run.errorText(), c.told).second, path) << run.errorText();
    }
    EXPECT_EQ(run.errorText().find(documentOpened), std::string::npos);
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(readFile(install.data + "settings.ini").find("recentfile1="), std::string::npos)
        << "a failed open joins no list";
  }
}
INSTANTIATE_TEST_SUITE_P(DocumentWindowTest, FailedOpensTellWhyAndLeaveTheEmptyWindowTest,
                         ::testing::Range(0, 6));

TEST(DocumentWindowTest, AFileIsOpenedOnceWhateverThePathSpelling) {
  PrivateInstall install;
  std::string folder = install.root + "/docs";
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/notes.vesk";
  makeDocument(path, install.data);
  ProgramRun first(install, {path});
  ASSERT_TRUE(first.waitForText(documentOpened, startMs)) << first.errorText();
  // Handed over twice more: relative from its folder, and through "..".
  ProgramRun relative(install, {"notes.vesk"}, folder);
  ASSERT_TRUE(relative.waitForText("quenvel: start-up: handing over", startMs)) << relative.errorText();
  ASSERT_TRUE(relative.waitForExit(60000));
  ProgramRun dotted(install, {folder + "/../docs/./notes.vesk"});
  ASSERT_TRUE(dotted.waitForText("quenvel: start-up: handing over", startMs)) << dotted.errorText();
  ASSERT_TRUE(dotted.waitForExit(60000));
  ASSERT_TRUE(first.waitForText("quenvel: handed over", 30000, 2)) << first.errorText();
  first.terminate();
  ASSERT_TRUE(first.waitForExit(30000)) << first.errorText();
  size_t opened = 0;
  for (size_t at = first.errorText().find(documentOpened); at != std::string::npos;
       at = first.errorText().find(documentOpened, at + 1))
    ++opened;
  EXPECT_EQ(opened, 1u) << first.errorText();
  std::string settings = readFile(install.data + "settings.ini");
  EXPECT_NE(settings.find("recentfile1=" + path), std::string::npos) << settings;
  EXPECT_EQ(settings.find("recentfile2="), std::string::npos) << "a second window took the file\n"
                                                              << settings;
}

// The folder of a document only looked at disappears, so the layout kept on
// close cannot be written: nothing of the user's is lost, so the window
// closes all the same and the log says what was not kept. (A failed save of
// a real change keeps the document open: DocumentSessionTest.)
TEST(DocumentWindowTest, LayoutThatCannotBeKeptOnCloseIsLoggedAndTheWindowCloses) {
  PrivateInstall install;
  {
    std::ofstream settings(install.data + "settings.ini", std::ios::app);
    settings << "\nsave=1101000000\n";  // write the window state; save without asking, close even unsaved
  }
  std::string folder = install.root + "/docs";
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/notes.vesk";
  makeDocument(path, install.data);
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText(documentOpened, startMs)) << run.errorText();
  std::filesystem::remove_all(folder);
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_EQ(run.errorText().find("could not be saved"), std::string::npos) << run.errorText();
  EXPECT_NE(readFile(install.data + "LOG.txt").find("Document layout not saved"), std::string::npos);
}

// A document whose window kept two tabs: node A of the root group and node B
// of group G (under G), the second selected.
struct TabsFixture {
  int32_t a = 0, g = 0, b = 0;
};

const char* const olderWindow = "40,30,900,700,250,0,180";

TabsFixture makeTabsDocument(const std::string& path, const std::string& data, const std::string& tabs) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(data)};
  TabsFixture f;
  Database doc(nullptr);
  doc.initNew();
  doc.fileName = wxString::FromUTF8(path);
  Node* root = doc.getNode(1);
  Node* a = doc.getNode(2);
  a->setAttr(Key::cap, "A");
  a->setBodyText("<p>page A</p>");
  Node* g = doc.newNode(1);
  g->setAttr(Key::cap, "G");
  root->editChildren(g->id, ChildEdit::append, 0);
  Node* b = doc.newNode(g->id);
  b->setAttr(Key::cap, "B");
  b->setBodyText("<p>page B</p>");
  g->editChildren(b->id, ChildEdit::append, 0);
  f = {a->id, g->id, b->id};
  doc.setProjectAttr(Key::grps, wxString::Format("1,%d", g->id));
  wxString list = wxString::FromUTF8(tabs);
  list.Replace("A", wxString::Format("%d", a->id));
  list.Replace("G", wxString::Format("%d", g->id));
  list.Replace("B", wxString::Format("%d", b->id));
  doc.setProjectAttr(Key::pgs, list);
  // A window value of the older layout: seven values, the tree pane's width
  // fifth and the group pane's height seventh, which every store carries over.
  doc.setProjectAttr(Key::window, olderWindow);
  EXPECT_TRUE(doc.saveAll());
  return f;
}

std::string projectValue(const std::string& path, const std::string& name) {
  std::string value =
      sqliteQuery(wxString::FromUTF8(path), "select value from project where name='" + name + "'");
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Waits until a visible window's title matches the regular expression.
bool waitForWindowTitle(const std::string& pattern, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (!visibleWindows(pattern).empty()) return true;
    usleep(100000);
  }
  return false;
}

TEST(DocumentWindowTest, SaveIntoAFileAnotherProgramLocksFailsAfterAShortWaitAndKeepsTheChanges) {
  PrivateInstall install;
  {
    std::ofstream settings(install.data + "settings.ini", std::ios::app);
    settings << "\nsave=1102000000\n";  // write the window state; save on close without asking
  }
  std::string path = install.root + "/locked.vesk";
  makeDocument(path, install.data);
  ProgramRun run(install, {path});
  ASSERT_TRUE(run.waitForText(documentOpened, startMs)) << run.errorText();
  const std::string pageMark = "quenvel: node page loaded http://localhost:";
  ASSERT_TRUE(run.waitForText(pageMark, startMs)) << run.errorText();
  std::string port = run.errorText().substr(run.errorText().find(pageMark) + pageMark.size());
  port = port.substr(0, port.find('/'));
  ASSERT_TRUE(addNodeBelowTheFirstPage(run, waitForWindow("locked.vesk", 20000), path)) << run.errorText();
  SqliteLockHolder holder(wxString::FromUTF8(path), "begin immediate;");
  ASSERT_TRUE(holder.waitUntilHeld());
  run.terminate();  // the close saves the new node and the window state
  EXPECT_TRUE(run.waitForText("could not be saved, so it stays open", 60000)) << run.errorText();
  EXPECT_FALSE(run.waitForExit(1000));
  EXPECT_TRUE(waitForWindowTitle("^\\*Quenvel.*locked\\.vesk$", 30000))
      << "the title tells of unsaved changes";
  EXPECT_EQ(projectValue(path, "window"), "") << "nothing reached the file";

  // The page's save command, once the lock is gone: the kept changes are saved and the mark goes.
  holder.release();
  const std::string base = "http://localhost:" + port;
  runCommand({"curl", "-s", "-H", "X-Quenvel-Token: " + pageTokenOf(base), base + "/app/save?dbid=1"});
  EXPECT_TRUE(waitForWindowTitle("^Quenvel.*locked\\.vesk$", 30000))
      << xdotool({"search", "--name", "locked", "getwindowname", "%@"});
  EXPECT_NE(projectValue(path, "window"), "");
  run.terminate();
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0);
}

// One CTest test per case, so that a loaded machine meets each case with the whole time-out.
class TabsAndGroupComeBackAndAreWrittenOnCloseTest : public ::testing::TestWithParam<int> {};

TEST_P(TabsAndGroupComeBackAndAreWrittenOnCloseTest, Case) {
  struct Case {
    const char* name;
    const char* save;   // the setting
    const char* tabs;   // "pgs" stored before
    int pages;          // node pages that load at start
    const char* after;  // "pgs" after the close
    const char* group;  // "grp" after the close ("G" or "1"; empty: never written)
  } static const cases[] = {
      {"two node tabs, the second selected", "1102000000", "1/A,G/B*", 2, "1/A,G/B*", "G"},
      {"a deleted node gives an empty tab that stays selected", "1102000000", "1/A,1/999*", 1, "1/A", "1"},
      {"without the tab flags nothing of it is written", "0002000000", "1/A,G/B*", 2, "1/A,G/B*", ""},
  };
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    {
      std::ofstream settings(install.data + "settings.ini", std::ios::app);
      settings << "\nsave=" << c.save << "\n";  // 4th flag 2: save without asking
    }
    std::string path = install.root + "/tabs.vesk";
    TabsFixture f = makeTabsDocument(path, install.data, c.tabs);
    ProgramRun run(install, {path});
    ASSERT_TRUE(run.waitForText(documentOpened, startMs)) << run.errorText();
    std::string pageA = wxString::Format("/1/%d\n", f.a).ToStdString();
    std::string pageB = wxString::Format("/%d/%d\n", f.g, f.b).ToStdString();
    ASSERT_TRUE(run.waitForText(pageA, 30000)) << run.errorText();
    if (c.pages == 2) {
      ASSERT_TRUE(run.waitForText(pageB, 30000)) << run.errorText();
    }
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
    wxString after = c.after;
    after.Replace("A", wxString::Format("%d", f.a));
    after.Replace("G", wxString::Format("%d", f.g));
    after.Replace("B", wxString::Format("%d", f.b));
    EXPECT_EQ(projectValue(path, "pgs"), after.ToStdString());
    std::string group = std::string(c.group) == "G" ? std::to_string(f.g) : c.group;
    EXPECT_EQ(projectValue(path, "grp"), group);
    EXPECT_EQ(projectValue(path, "grps"), "1," + std::to_string(f.g));
    const std::string window = projectValue(path, "window");
    if (c.save[0] == '1') {
      const WindowValue stored = WindowValue::fromInts(intsFromText(wxString::FromUTF8(window)));
      EXPECT_EQ(stored.stored, WindowValue::kCount) << window;
      EXPECT_EQ(stored.treeWidth, 250) << window;
      EXPECT_EQ(stored.groupHeight, 180) << window;
    } else {
      EXPECT_EQ(window, olderWindow);
    }
  }
}
INSTANTIATE_TEST_SUITE_P(DocumentWindowTest, TabsAndGroupComeBackAndAreWrittenOnCloseTest,
                         ::testing::Range(0, 3));

}  // namespace

namespace {

// File > Save picked in the menu with the keys, as a user does: the menu item
// sends its command with the integer -1, and it is the user's save all the
// same (only the autosave's 1 is not): it asks for a file name, shows its
// failure and its tip.
class FileSaveFromTheMenuIsTheUsersSaveTest : public ::testing::TestWithParam<int> {};

TEST_P(FileSaveFromTheMenuIsTheUsersSaveTest, Case) {
  enum class Start { changedDocument, documentInAFolderThatGoes, newDocument };
  struct Case {
    const char* name;
    Start start;
    std::string told;
  } static const cases[] = {
      {"a changed document is saved and says so", Start::changedDocument, "quenvel: tip Document saved."},
      {"a save that fails says so", Start::documentInAFolderThatGoes, "The document could not be saved."},
      {"a new document asks for its file name", Start::newDocument,
       "quenvel: the document asks for a file name"},
  };
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    std::string folder = install.root + "/docs";
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/notes.vesk";
    std::vector<std::string> args;
    if (c.start != Start::newDocument) {
      makeDocument(path, install.data);
      args.push_back(path);
    }
    ProgramRun run(install, args);
    ASSERT_TRUE(
        run.waitForText(c.start == Start::newDocument ? welcomeLoaded : "quenvel: node page loaded", startMs))
        << run.errorText();
    unsigned long window = waitForWindow("Quenvel", 20000);
    ASSERT_NE(window, 0u);
    if (c.start == Start::newDocument) {
      ASSERT_TRUE(chooseFileMenuItem(window, "n")) << "File > New";
      ASSERT_TRUE(run.waitForText("quenvel: node page loaded", 30000)) << run.errorText();
    } else {
      // A change of the user's to save: a node added with the tree's tool.
      ASSERT_TRUE(addNodeBelowTheFirstPage(run, window, path)) << run.errorText();
    }
    std::string before = sqliteQuery(path, "select hex(hdr) from block order by id");
    if (c.start == Start::documentInAFolderThatGoes) std::filesystem::remove_all(folder);
    ASSERT_TRUE(chooseFileMenuItem(window, "s")) << "File > Save";
    EXPECT_TRUE(run.waitForText(c.told, 30000)) << run.errorText();
    if (c.start == Start::changedDocument) {
      EXPECT_NE(sqliteQuery(path, "select hex(hdr) from block order by id"), before) << "nothing was written";
    }
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  }
}
INSTANTIATE_TEST_SUITE_P(DocumentWindowTest, FileSaveFromTheMenuIsTheUsersSaveTest, ::testing::Range(0, 3));

}  // namespace

namespace {

// Under a window manager, as a user starts it: the dialogs about the
// command-line document (its password, why it cannot be opened) open above
// the main window they belong to, never hidden behind it, and take the keys.
class DialogsAboutTheCommandLineDocumentOpenAboveItsWindowTest : public ::testing::TestWithParam<int> {};

TEST_P(DialogsAboutTheCommandLineDocumentOpenAboveItsWindowTest, Case) {
  struct Case {
    const char* name;
    bool protectedDoc;
    std::string shown, keys, after;
  } static const cases[] = {
      {"the password prompt", true, "quenvel: password dialog shown", "type s3cret",
       "quenvel: document opened"},
      {"a missing file", false, "quenvel: message shown", "key Return", "quenvel: start-up: finished"},
  };
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    // A changed document is saved at exit without a question.
    std::ofstream(install.data + "settings.ini", std::ios::app) << "\nsave=1102000000\n";
    WindowManager manager;
    ASSERT_TRUE(manager.running());
    std::string path = install.root + "/doc.vesk";
    if (c.protectedDoc) makeDocument(path, install.data, "s3cret");
    ProgramRun run(install, {path}, {}, RunOptions{true, {}, {}});
    ASSERT_TRUE(run.waitForText(c.shown, startMs)) << run.errorText();
    // Both windows reach the stack; the dialog, transient for the main window, lies above it.
    unsigned long dialog = 0, main = 0;
    std::vector<unsigned long> stack;
    for (int i = 0; i < 400 && !(dialog && main); ++i, usleep(50000)) {
      stack = stackingOrder();
      dialog = main = 0;
      for (unsigned long window : stack)
        if (unsigned long owner = transientFor(window)) dialog = window, main = owner;
      if (main && std::find(stack.begin(), stack.end(), main) == stack.end()) main = 0;
    }
    ASSERT_TRUE(dialog && main) << "no dialog over a mapped main window";
    auto place = [&](unsigned long window) {
      return std::find(stack.begin(), stack.end(), window) - stack.begin();
    };
    EXPECT_GT(place(dialog), place(main)) << "the dialog is hidden behind its window";
    xdotool("windowactivate --sync " + std::to_string(dialog));
    xdotool(c.keys);
    if (c.protectedDoc) xdotool("key Return");
    EXPECT_TRUE(run.waitForText(c.after, 30000)) << run.errorText();
    run.terminate();
    ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
    EXPECT_EQ(run.exitCode(), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(DocumentWindowTest, DialogsAboutTheCommandLineDocumentOpenAboveItsWindowTest,
                         ::testing::Range(0, 2));

}  // namespace

namespace {

// The tip of the day that start-up shows opens in a browser window of its
// own: the document's page keeps the focus, and no tab of it is ever stored.
TEST(DocumentWindowTest, TipOfTheDayOpensInItsOwnWindowAndLeavesTheTabsAlone) {
  PrivateInstall install;
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\nsave=1102000000\ntipOfDay=7\n";
  WindowManager manager;
  ASSERT_TRUE(manager.running());
  std::string path = install.root + "/tips.vesk";
  TabsFixture f = makeTabsDocument(path, install.data, "1/A*");
  ProgramRun run(install, {path}, {}, RunOptions{true, {}, {}});
  ASSERT_TRUE(run.waitForText(documentOpened, startMs)) << run.errorText();
  ASSERT_TRUE(run.waitForText(wxString::Format("/1/%d\n", f.a).ToStdString(), 30000)) << run.errorText();
  std::vector<unsigned long> tips;
  for (int i = 0; i < 600 && tips.empty(); ++i, usleep(50000)) tips = visibleWindows("Tip of the day");
  ASSERT_EQ(tips.size(), 1u) << "the tip shows in one window of its own";
  std::vector<unsigned long> mains = visibleWindows("tips.vesk");
  ASSERT_EQ(mains.size(), 1u);
  EXPECT_EQ(xdotool("getactivewindow"), std::to_string(mains[0]) + "\n") << "the tip took the focus";
  run.terminate();
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(projectValue(path, "pgs"), wxString::Format("1/%d*", f.a).ToStdString())
      << "a tab of the tip was stored";
}

}  // namespace
