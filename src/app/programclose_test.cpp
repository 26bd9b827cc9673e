// The real program under Xvfb as it closes: queued commands never run in a
// closing window, a close at once with the tip of the day due ends the
// program cleanly, and the stored window place and size hold over restarts.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <cstring>

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "testsupport/window/program.h"
#include "core/scopedglobal.h"
#include "core/folders.h"
#include "store/database.h"
#include "store/format.h"
#include "store/node.h"

namespace {

const char* const welcomeLoaded = "quenvel: welcome page loaded";

TEST(ProgramRunTest, CommandsQueuedToAClosingWindowNeverRun) {
  PrivateInstall install;
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\ntipOfDay=7\n";
  ProgramRun run(install, {install.root + "/missing.vesk"}, {}, RunOptions{true, {}, {}});
  ASSERT_TRUE(run.waitForText("quenvel: message shown", startMs)) << run.errorText();
  run.terminate();
  ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_NE(run.errorText().find("quenvel: command 1311 dropped: its window is closing"), std::string::npos)
      << run.errorText();
}

// Alt+F4 right after the window appears, the tip of the day due: the window
// manager's close ends the program at once and cleanly, every time.
TEST(ProgramRunTest, ClosingAtOnceWithTheTipDueEndsTheProgramCleanly) {
  WindowManager manager;
  ASSERT_TRUE(manager.running()) << "openbox did not start";
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE(attempt);
    PrivateInstall install;
    std::ofstream(install.data + "settings.ini", std::ios::app) << "\ntipOfDay=7\n";
    ProgramRun run(install, {});
    const unsigned long window = waitForWindow("Quenvel", startMs);
    ASSERT_NE(window, 0u) << run.errorText();
    // Real key input, which the window manager reads as its close.
    xdotool({"windowactivate", "--sync", std::to_string(window)});
    xdotool("key alt+F4");
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.waitForExit(startMs)) << run.errorText();
    EXPECT_EQ(run.exitCode(), 0) << run.errorText();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30)) << run.errorText();
  }
}

// Under a window manager, which decorates the window, the place and size
// stored at exit read back as the same window: four restarts store the same
// "window" each time.
TEST(ProgramRunTest, RestartsKeepTheStoredWindowPlaceAndSize) {
  WindowManager manager;
  ASSERT_TRUE(manager.running()) << "openbox did not start";
  PrivateInstall install;
  std::ofstream(install.data + "settings.ini", std::ios::app) << "\nwindow=60,50,900,650,0,0,0,1,1\n";
  auto stored = [&] {
    const std::string settings = readFile(install.data + "settings.ini");
    const size_t at = settings.rfind("\nwindow=");
    return at == std::string::npos ? std::string()
                                   : settings.substr(at + 8, settings.find('\n', at + 1) - at - 8);
  };
  std::vector<std::string> seen;
  for (int start = 0; start < 4; ++start) {
    SCOPED_TRACE(start);
    ProgramRun run(install, {});
    ASSERT_TRUE(run.waitForText(welcomeLoaded, startMs)) << run.errorText();
    ASSERT_NE(waitForWindow("Quenvel", startMs), 0u);
    run.terminate();
    ASSERT_TRUE(run.waitForExit(60000)) << run.errorText();
    seen.push_back(stored());
  }
  for (const std::string& value : seen) EXPECT_EQ(value, seen.front());
  EXPECT_EQ(seen.front(), "60,50,900,650,0,0,0,1,1");
}

// A crashed instance leaves its socket file behind; the next start takes the name over.
}  // namespace
