// The real program under Xvfb: start-up to the welcome page and a clean
// exit, the single-instance hand-over, a busy first instance, and missing
// ini files. Every run uses a private installation and runtime folder.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "testsupport/command.h"
#include "testsupport/window/program.h"
#include "core/scopedglobal.h"
#include "core/folders.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"

namespace {

const char* const welcomeLoaded = "quenvel: welcome page loaded";

// The welcome page's header colour (bonvenon.css), seen only when WebKit drew the page.
constexpr unsigned welcomeHeaderColour = 0x2d5a88;

std::string makeDocument(const std::string& path, const std::string& dataFolderPath) {
  wxInitializer toolkit;
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(dataFolderPath)};
  Database document(nullptr);
  document.initNew();
  document.fileName = wxString::FromUTF8(path);
  EXPECT_TRUE(document.saveAll());
  return path;
}

TEST(ProgramRunTest, StartsWithWelcomePageAndExitsCleanlyOnCloseRequest) {
  PrivateInstall install;
  std::string projectBefore = readFile(install.data + "project.ini");
  ProgramRun first(install, {});
  ASSERT_TRUE(first.waitForText(welcomeLoaded, startMs)) << first.errorText();
  // WebKit paints what it has loaded a little later: watch the screen for it.
  long matching = 0;
  size_t distinct = 0;
  for (int i = 0; i < 240 && matching < 2000; ++i) {
    usleep(250000);
    screenStatistics(welcomeHeaderColour, 6, matching, distinct);
  }
  EXPECT_GT(matching, 2000) << "the welcome page's header is not on the screen";
  EXPECT_GT(distinct, 10u) << "the screen is blank";

  first.terminate();
  ASSERT_TRUE(first.waitForExit(30000)) << "no exit after the close request: " << first.errorText();
  EXPECT_EQ(first.exitCode(), 0) << first.errorText();
  EXPECT_TRUE(fileExists(install.data + "LOG.txt"));
  EXPECT_NE(readFile(install.data + "LOG.txt").find("Quenvel started"), std::string::npos);
  EXPECT_TRUE(fileExists(install.data + "Settings.sql"));
  EXPECT_TRUE(fileExists(install.data + "WebHistory.sql"));
  std::string settings = readFile(install.data + "settings.ini");
  EXPECT_NE(settings.find("tipOfDay=3"), std::string::npos) << "first start stores tipOfDay = 3";
  EXPECT_NE(settings.find("window="), std::string::npos) << "the window layout is stored on close";
  EXPECT_NE(settings.find("paneTree="), std::string::npos);
  EXPECT_EQ(readFile(install.data + "project.ini"), projectBefore) << "project.ini is never written";
  EXPECT_FALSE(fileExists(install.runtime + "/Quenvel-" + std::string(wxGetUserId().utf8_str())))
      << "the instance lock outlives the program";
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Data/ beside the program holds the user's settings, saved logins, history
// and log: under the usual umask the program makes them 0600 and their
// folder 0700, and tightens the ones an older run left readable.
TEST(ProgramRunTest, PrivateFilesOfThePortableLayoutAreTheUsersAlone) {
  PrivateInstall install;
  ASSERT_EQ(::chmod(install.root.c_str(), 0755), 0);  // another user may walk down to Data/
  ASSERT_EQ(::chmod(install.data.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((install.data + "settings.ini").c_str(), 0644), 0);
  std::ofstream(install.data + "LOG.txt") << "a line of an older run\n";
  ASSERT_EQ(::chmod((install.data + "LOG.txt").c_str(), 0644), 0);
  const mode_t umaskBefore = ::umask(022);
  std::optional<ProgramRun> run;
  run.emplace(install, std::vector<std::string>{});
  ::umask(umaskBefore);
  ASSERT_TRUE(run->waitForText(welcomeLoaded, startMs)) << run->errorText();
  EXPECT_EQ(modeOf(install.data), 0700u);
  for (const char* file : {"settings.ini", "Settings.sql", "WebHistory.sql", "LOG.txt"})
    EXPECT_EQ(modeOf(install.data + file), 0600u) << file << " while the program runs";
  run->terminate();
  ASSERT_TRUE(run->waitForExit(30000)) << run->errorText();
  EXPECT_EQ(run->exitCode(), 0) << run->errorText();
  for (const char* file : {"settings.ini", "settings.ini.OLD", "Settings.sql", "WebHistory.sql", "LOG.txt"})
    EXPECT_EQ(modeOf(install.data + file), 0600u) << file << " after the exit";
  EXPECT_NE(readFile(install.data + "LOG.txt").find("Quenvel started"), std::string::npos);
  CommandResult other = runCommand(
      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "cat", install.data + "Settings.sql"});
  EXPECT_NE(other.exitCode, 0) << "another user read the saved logins";
}

// One start and close per case: the settings appended to "settings.ini"
// before the start, and texts that "settings.ini" must or must not hold after exit.
// One CTest test per case, so that a loaded machine meets each case with the whole time-out.
class StartUpAndCloseFollowTheSettingsTest : public ::testing::TestWithParam<int> {};

TEST_P(StartUpAndCloseFollowTheSettingsTest, Case) {
  struct Case {
    const char* name;
    std::string settings;
    std::vector<std::string> present, absent;
    bool logExpected;
  } static const cases[] = {
      {"tabs hidden by the eighth value stay hidden",
       "window=0,0,900,650,0,0,0,0,1\n",
       {"window=0,0,900,650,0,0,0,0,1\n"},
       {},
       true},
      {"eight values hide nothing",
       "window=0,0,900,650,0,0,0,0\n",
       {"window=0,0,900,650,0,0,0,1,1\n"},
       {},
       true},
      {"the toolbar hidden by the ninth value stays hidden",
       "window=0,0,900,650,0,0,0,1,0\n",
       {"window=0,0,900,650,0,0,0,1,0\n"},
       {},
       true},
      {"tipOnStartup no leaves tipOfDay alone", "tipOnStartup=no\n", {}, {"tipOfDay="}, true},
      // (the tip page that this start opens may advance the value; it is never reset to 3)
      {"a set tipOfDay is not reset", "tipOfDay=7\n", {"tipOfDay="}, {"tipOfDay=3"}, true},
      {"log 0 writes no log", "log=0\n", {}, {}, false},
  };
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    {
      std::ofstream settings(install.data + "settings.ini", std::ios::app);
      settings << "\n" << c.settings;
    }
    ProgramRun run(install, {});
    ASSERT_TRUE(run.waitForText(welcomeLoaded, startMs)) << run.errorText();
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
    EXPECT_EQ(run.exitCode(), 0);
    std::string settings = readFile(install.data + "settings.ini");
    for (const std::string& text : c.present)
      EXPECT_NE(settings.find(text), std::string::npos) << text << "\n" << settings;
    for (const std::string& text : c.absent)
      EXPECT_EQ(settings.find(text), std::string::npos) << text << "\n" << settings;
    EXPECT_EQ(fileExists(install.data + "LOG.txt"), c.logExpected);
  }
}
INSTANTIATE_TEST_SUITE_P(ProgramRunTest, StartUpAndCloseFollowTheSettingsTest, ::testing::Range(0, 6));

TEST(ProgramRunTest, CommandLineDocumentOpensAndJoinsTheRecentFiles) {
  PrivateInstall install;
  std::string document = makeDocument(install.root + "/first.vesk", install.data);
  ProgramRun run(install, {"first.vesk"});
  ASSERT_TRUE(run.waitForText("quenvel: document opened", startMs)) << run.errorText();
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_NE(readFile(install.data + "settings.ini").find("recentfile1=" + document), std::string::npos);
  EXPECT_EQ(run.errorText().find("welcome page loaded"), std::string::npos)
      << "a document replaces the welcome page";
}

// The welcome page, or the document of the command line, is asked for once
// the window's first frame has been drawn, never during that draw: the
// engine's first paint of the page view waits for the page process, which a
// load already under way can keep from answering for half a second.
TEST(ProgramRunTest, TheFirstPageIsAskedForAfterTheFirstFrame) {
  PrivateInstall install;
  std::string document = makeDocument(install.root + "/first.vesk", install.data);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"first.vesk"}}) {
    ProgramRun run(install, arguments);
    const char* reached = arguments.empty() ? welcomeLoaded : "quenvel: document opened";
    ASSERT_TRUE(run.waitForText(reached, startMs)) << run.errorText();
    const std::string lines = run.errorText();
    const size_t painted = lines.find("quenvel: start-up: first paint");
    const size_t rest = lines.find("quenvel: start-up: window on the screen");
    ASSERT_NE(painted, std::string::npos) << lines;
    ASSERT_NE(rest, std::string::npos) << lines;
    EXPECT_LT(painted, rest) << lines;
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  }
}

// Colours read off the screen: the outline's background ("Tbg") and the root
// page's background ("bg"), each seen only when the tree and the page drew them.
constexpr unsigned outlineColour = 0x1ec83c;
constexpr unsigned rootPageColour = 0xc83c1e;

TEST(ProgramRunTest, OpenedDocumentShowsItsOutlineAndTheSelectedPageFromTheServer) {
  PrivateInstall install;
  std::string path = install.root + "/outline.vesk";
  {
    wxInitializer toolkit;
    ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(install.data)};
    Database document(nullptr);
    document.initNew();  // root 1 over page 2
    document.setProjectColour(Key::Tbg, RgbColour(0x1e, 0xc8, 0x3c));
    Node* root = document.getNode(1);
    root->setAttr(Key::cap, "Root");
    root->setColour(Key::bg, RgbColour(0xc8, 0x3c, 0x1e));
    root->setBodyText("<p>root page</p>");
    Node* second = document.getNode(2);
    second->setAttr(Key::cap, "Second level");
    Node* third = document.newNode(2);
    third->setAttr(Key::cap, "Third level");
    second->setAttr(Key::ch, wxString::Format("%d", third->id));
    document.fileName = wxString::FromUTF8(path);
    ASSERT_TRUE(document.saveAll());
  }
  ProgramRun run(install, {path});
  // Opening selects the group's root in the tree, and the page follows the selection.
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  EXPECT_NE(run.errorText().find("/1/1"), std::string::npos) << "the root node is shown: " << run.errorText();
  long outline = 0, page = 0;
  size_t distinct = 0;
  for (int i = 0; i < 240 && (outline < 2000 || page < 2000); ++i) {
    usleep(250000);
    screenStatistics(outlineColour, 6, outline, distinct);
    screenStatistics(rootPageColour, 6, page, distinct);
  }
  EXPECT_GT(outline, 2000) << "the outline does not show the document's look";
  EXPECT_GT(page, 2000) << "the root page's background is not on the screen";
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
}

// A document whose saved tabs come back when it is opened from the command
// line shows the selected tab's node page: with one tab, and with two.
TEST(ProgramRunTest, RestoredTabsShowTheirNodePages) {
  const struct {
    const char* name;
    const char* tabs;  // "pgs": group 1, the page 2 and its child 3
    const char* shown;
  } cases[] = {{"one tab", "1/2*", "/1/2"}, {"two tabs", "1/3*,1/2", "/1/3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateInstall install;
    std::string path = install.root + "/tabs.vesk";
    {
      wxInitializer toolkit;
      ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(install.data)};
      Database document(nullptr);
      document.initNew();  // root 1 over page 2
      Node* third = document.newNode(2);
      document.getNode(2)->setAttr(Key::ch, wxString::Format("%d", third->id));
      document.setProjectAttr(Key::pgs, c.tabs);
      document.fileName = wxString::FromUTF8(path);
      ASSERT_TRUE(document.saveAll());
    }
    ProgramRun run(install, {path});
    ASSERT_TRUE(run.waitForText("quenvel: document opened", startMs)) << run.errorText();
    ASSERT_TRUE(run.waitForText("quenvel: node page loaded ", startMs)) << run.errorText();
    EXPECT_NE(run.errorText().find(std::string(c.shown) + "\n"), std::string::npos) << run.errorText();
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  }
}

// A start as a user makes it, under a window manager, with a document: the
// program's standard error holds no critical error of the toolkit and no
// note about a preference that this very start applies; the cookie lifetime
// (session-only: kept out of the profile) holds from this start on; the log
// records the open.
TEST(ProgramRunTest, StartUnderAWindowManagerIsQuietAppliesTheCookieLifetimeAndLogsTheOpen) {
  WindowManager manager;
  ASSERT_TRUE(manager.running()) << "openbox did not start";
  PrivateInstall install;
  {
    std::ofstream settings(install.data + "settings.ini", std::ios::app);
    settings << "\nnetwork.cookie.lifetimePolicy=2\n";
  }
  std::string document = makeDocument(install.root + "/notes.vesk", install.data);
  ProgramRun run(install, {document});
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  EXPECT_FALSE(fileExists(install.data + "WebProfile/cookies.sqlite")) << "session cookies are kept on disk";
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_EQ(run.errorText().find("CRITICAL"), std::string::npos) << run.errorText();
  EXPECT_EQ(run.errorText().find("takes effect at the next start"), std::string::npos) << run.errorText();
  EXPECT_NE(readFile(install.data + "LOG.txt").find("Document opened: " + document + "\n"), std::string::npos)
      << readFile(install.data + "LOG.txt");
}

TEST(ProgramRunTest, SecondStartHandsItsRelativeDocumentOverAndEnds) {
  PrivateInstall install;
  std::string folder = install.root + "/docs";
  mkdir(folder.c_str(), 0700);
  std::string document = makeDocument(folder + "/notes.vesk", install.data);
  ProgramRun first(install, {});
  ASSERT_TRUE(first.waitForText(welcomeLoaded, startMs)) << first.errorText();

  // Relative to the second process's working folder, not the first's.
  ProgramRun second(install, {"notes.vesk"}, folder);
  ASSERT_TRUE(second.waitForText("quenvel: start-up: handing over", startMs)) << second.errorText();
  // From the hand-over on, seconds: not the minutes a lost answer would cost.
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(second.waitForExit(60000)) << second.errorText();
  EXPECT_EQ(second.exitCode(), 0) << "a successful hand-over ends well: " << second.errorText();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(second.errorText().find("Sorry"), std::string::npos) << second.errorText();

  ASSERT_TRUE(first.waitForText("quenvel: handed over", 30000)) << first.errorText();
  first.terminate();
  ASSERT_TRUE(first.waitForExit(30000)) << first.errorText();
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_NE(readFile(install.data + "settings.ini").find("recentfile1=" + document), std::string::npos)
      << readFile(install.data + "settings.ini") << first.errorText();
}

TEST(ProgramRunTest, BusyFirstInstanceGivesTheBusyMessageWithinSeconds) {
  PrivateInstall install;
  wxInitializer toolkit;
  // A "first instance" that holds the lock and accepts connections but never answers.
  wxSingleInstanceChecker holder;
  ASSERT_TRUE(holder.Create("Quenvel-" + wxGetUserId(), install.runtime + "/"));
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = install.runtime + "/Quenvel";
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);

  ProgramRun second(install, {"some.vesk"});
  ASSERT_TRUE(second.waitForText("quenvel: start-up: handing over", startMs)) << second.errorText();
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(second.waitForExit(60000)) << "the second instance waits on a silent server";
  EXPECT_NE(second.exitCode(), 0) << "the document was not handed over";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_NE(second.errorText().find("Sorry, Quenvel was launched by the administrator, or may be too busy to "
                                    "respond.\nPlease close any Quenvel windows and retry."),
            std::string::npos)
      << second.errorText();
  EXPECT_FALSE(fileExists(install.data + "LOG.txt")) << "a second instance creates no log";
  close(listener);
}

// A document handed over while a window shows another opens in a new window
// of the first one's size, cascaded from it; the size stored at exit is the
// user's, and a stored size too small to work in is not restored.
TEST(ProgramRunTest, NewWindowsTakeTheirSizeFromTheirWindowAndTinyStoredSizesAreNotRestored) {
  {
    SCOPED_TRACE("a stored 400 x 400");
    PrivateInstall install;
    std::ofstream(install.data + "settings.ini", std::ios::app) << "\nwindow=0,0,400,400,0,0,0,1,1\n";
    ProgramRun run(install, {});
    ASSERT_TRUE(run.waitForText(welcomeLoaded, startMs)) << run.errorText();
    WindowGeometry shown = windowGeometry(waitForWindow("Quenvel", 20000));
    EXPECT_GE(shown.width, 480);
    EXPECT_GE(shown.height, 360);
    run.terminate();
    ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  }
  SCOPED_TRACE("a second window");
  PrivateInstall install;
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\nwindow=40,30,900,650,0,0,0,1,1\n";
  std::string first = makeDocument(install.root + "/first.vesk", install.data);
  std::string second = makeDocument(install.root + "/second.vesk", install.data);
  ProgramRun run(install, {first});
  ASSERT_TRUE(run.waitForText("quenvel: node page loaded", startMs)) << run.errorText();
  ProgramRun handOver(install, {second});
  ASSERT_TRUE(handOver.waitForText("quenvel: start-up: handing over", startMs)) << handOver.errorText();
  ASSERT_TRUE(handOver.waitForExit(60000));
  std::vector<unsigned long> firstWindow, secondWindow;
  for (int i = 0; i < 400 && secondWindow.empty(); ++i, usleep(50000)) {
    firstWindow = visibleWindows("first.vesk");
    secondWindow = visibleWindows("second.vesk");
  }
  ASSERT_EQ(firstWindow.size(), 1u);
  ASSERT_EQ(secondWindow.size(), 1u) << run.errorText();
  WindowGeometry a = windowGeometry(firstWindow[0]), b = windowGeometry(secondWindow[0]);
  EXPECT_EQ(a.width, 900);
  EXPECT_EQ(a.height, 650);
  EXPECT_EQ(b.width, a.width);
  EXPECT_EQ(b.height, a.height);
  EXPECT_GT(b.x, a.x);
  EXPECT_GT(b.y, a.y);
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_NE(readFile(install.data + "settings.ini").find(",900,650,"), std::string::npos)
      << readFile(install.data + "settings.ini");
}

// SIGTERM at any moment of start-up ends the program as a close by the user
// would: exit code 0, the instance lock gone. The tip of the day is due, so
// that a close early in start-up meets it queued.
class TerminationDuringStartUpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminationDuringStartUpTest, EndsTheProgramCleanly) {
  PrivateInstall install;
  std::string document = makeDocument(install.root + "/doc.vesk", install.data);
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\ntipOfDay=7\n";
  ProgramRun run(install, {document});
  ASSERT_TRUE(run.waitForText(std::string("quenvel: ") + GetParam(), startMs)) << run.errorText();
  run.terminate();
  // A request early in start-up is carried out once the first window stands,
  // so the exit may wait for the rest of the start-up.
  ASSERT_TRUE(run.waitForExit(startMs)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_FALSE(fileExists(install.runtime + "/Quenvel-" + std::string(wxGetUserId().utf8_str())))
      << "the instance lock outlives the program";
}

INSTANTIATE_TEST_SUITE_P(Stages, TerminationDuringStartUpTest,
                         ::testing::Values("start-up: process", "start-up: single instance",
                                           "start-up: settings read", "start-up: page server",
                                           "start-up: browser engine", "start-up: window shown",
                                           "start-up: window on the screen", "document opened",
                                           "start-up: finished", "node page loaded"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Quitting right after dismissing a start-up message (here the close request
// itself ends the message box): the tip of the day queued by start-up is
// dropped, never run on the window that is going.
TEST(ProgramRunTest, StaleSocketFileOfACrashedInstanceIsTakenOver) {
  PrivateInstall install;
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socketPath = install.runtime + "/Quenvel";
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);  // the file stays, nobody listens
  ProgramRun first(install, {});
  ASSERT_TRUE(first.waitForText(welcomeLoaded, startMs)) << first.errorText();
  EXPECT_EQ(first.errorText().find("Failed to create an IPC service."), std::string::npos);
  ProgramRun second(install, {});
  ASSERT_TRUE(second.waitForText("quenvel: start-up: handing over", startMs)) << second.errorText();
  ASSERT_TRUE(second.waitForExit(60000));
  EXPECT_EQ(second.errorText().find("Sorry"), std::string::npos) << second.errorText();
  first.terminate();
  ASSERT_TRUE(first.waitForExit(30000));
}

TEST(ProgramRunTest, MissingIniFilesEndStartUpWithTheMessageAndTheLogLine) {
  PrivateInstall install;
  unlink((install.data + "settings.ini").c_str());
  unlink((install.data + "constants.ini").c_str());
  ProgramRun run(install, {});
  // The whole start-up up to its end: the start-up bound.
  ASSERT_TRUE(run.waitForExit(startMs)) << run.errorText();
  EXPECT_NE(run.exitCode(), 0);
  const std::string lines = "Settings.ini file not found.\nConstants.ini file not found.\n";
  EXPECT_NE(run.errorText().find("Quenvel: " + lines), std::string::npos) << run.errorText();
  EXPECT_NE(readFile(install.data + "LOG.txt").find(lines), std::string::npos)
      << readFile(install.data + "LOG.txt");
}

}  // namespace
