// The program as `cmake --install` lays it out: installed into a private
// prefix and started from there by a user whose home folder is empty, it
// fills the per-user data folder from the installed data and shows the
// welcome page.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "testsupport/window/program.h"
#include "testsupport/command.h"

namespace {

constexpr int startMs = 90000;  // a cold WebKit start under a loaded machine

TEST(InstallTest, InstalledProgramStartsWithAnEmptyHomeFromItsPrefix) {
  PrivateInstall install;  // its runtime folder; the program runs from the prefix
  std::string prefix = install.root + "/prefix", home = install.root + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  CommandResult installed =
      runCommand({QUENVEL_CMAKE_COMMAND, "--install", QUENVEL_BINARY_DIR, "--prefix", prefix});
  ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;
  for (const char* file :
       {"bin/quenvel", "share/quenvel/settings.ini", "share/quenvel/project.ini",
        "share/quenvel/constants.ini", "share/quenvel/toolbar.zip", "share/quenvel/treeicons.txt",
        "share/quenvel/icons/quenvel.png", "share/quenvel/html/bonvenon.html",
        "share/applications/quenvel.desktop", "share/icons/hicolor/16x16/apps/quenvel.png",
        "share/icons/hicolor/32x32/apps/quenvel.png", "share/icons/hicolor/scalable/apps/quenvel.svg"})
    EXPECT_TRUE(fileExists(prefix + "/" + file)) << file;
  EXPECT_FALSE(fileExists(prefix + "/share/quenvel/treeicon-sources.txt")) << "a table of the build only";
  std::string desktop = prefix + "/share/applications/quenvel.desktop";
  CommandResult validated = runCommand({"desktop-file-validate", desktop});
  EXPECT_EQ(validated.exitCode, 0) << validated.out << validated.err;
  EXPECT_NE(readFile(desktop).find("Icon=quenvel\n"), std::string::npos);

  // No XDG_DATA_HOME: the per-user folder is the one below the empty home.
  RunOptions options;
  options.env = {"HOME=" + home, "XDG_DATA_HOME="};
  options.program = prefix + "/bin/quenvel";
  const mode_t umaskBefore = ::umask(022);  // the usual one: files readable by all unless made private
  ProgramRun run(install, {}, home, options);
  ::umask(umaskBefore);
  ASSERT_TRUE(run.waitForText("quenvel: welcome page loaded", startMs)) << run.errorText();
  std::string user = home + "/.local/share/quenvel/";
  for (const char* file : {"settings.ini", "project.ini", "constants.ini", "toolbar.zip", "icons/quenvel.png",
                           "html/bonvenon.html", "html/quenvelhtml.js"})
    EXPECT_EQ(readFile(user + file), readFile(prefix + "/share/quenvel/" + file)) << file;
  struct stat folder {};
  ASSERT_EQ(stat(user.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  run.terminate();
  ASSERT_TRUE(run.waitForExit(30000)) << run.errorText();
  EXPECT_EQ(run.exitCode(), 0) << run.errorText();
  EXPECT_NE(readFile(user + "settings.ini").find("window="), std::string::npos) << "settings are the user's";
  // Copied from the installed data readable by all, the user's settings,
  // logins, history and log are the user's alone.
  for (const char* file : {"settings.ini", "Settings.sql", "WebHistory.sql", "LOG.txt"}) {
    struct stat st {};
    ASSERT_EQ(stat((user + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  EXPECT_EQ(readFile(prefix + "/share/quenvel/settings.ini"),
            readFile(QUENVEL_SOURCE_DIR "/data/settings.ini"))
      << "the installed data stays as installed";
}

}  // namespace
