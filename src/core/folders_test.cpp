#include "core/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "testsupport/environment.h"
#include "testsupport/scratchfolder.h"

TEST(Folders, ExecutableFolderKeepsTheSeparator) {
  EXPECT_EQ(folderOfExecutable("/usr/bin/quenvel"), "/usr/bin/");
  EXPECT_EQ(folderOfExecutable("/quenvel"), "/");
  EXPECT_EQ(folderOfExecutable("quenvel"), "./");
}

TEST(Folders, DataBesideTheExecutableWins) {
  // The build tree has Data/ beside its executables.
  EXPECT_EQ(chooseDataFolder(QUENVEL_BINARY_DIR "/", "/nonexistent/"), QUENVEL_BINARY_DIR "/Data/");
  EXPECT_EQ(chooseDataFolder("/nonexistent/", "/home/u/.local/share/quenvel/"),
            "/home/u/.local/share/quenvel/");
}

TEST(Folders, UserFolderIsFilledWithoutOverwriting) {
  ScratchFolder scratch("folders");
  const wxString installed = scratch.file(wxString("inst/")), user = scratch.file(wxString("user/"));
  ASSERT_TRUE(wxFileName::Mkdir(installed + "html", 0700, wxPATH_MKDIR_FULL));
  wxFFile(installed + "settings.ini", "w").Write("a=installed\n");
  wxFFile(installed + "html/page.html", "w").Write("<p>");
  ASSERT_TRUE(wxFileName::Mkdir(user, 0755, wxPATH_MKDIR_FULL));
  wxFFile(user + "settings.ini", "w").Write("a=mine\n");

  ASSERT_TRUE(populateUserDataFolder(user, installed));
  wxString text;
  wxFFile(user + "settings.ini").ReadAll(&text);
  EXPECT_EQ(text, "a=mine\n");
  EXPECT_TRUE(wxFileExists(user + "html/page.html"));
  struct stat st;
  ASSERT_EQ(stat(user.fn_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, XdgDataHomeNamesTheUserFolder) {
  {
    ScopedEnvironment home{"XDG_DATA_HOME", "/tmp/xdg"};
    EXPECT_EQ(userDataFolder(), "/tmp/xdg/quenvel/");
  }
  ScopedEnvironment home{"XDG_DATA_HOME", "relative"};  // not absolute: ignored
  EXPECT_EQ(userDataFolder(), wxGetHomeDir() + "/.local/share/quenvel/");
}

TEST(Folders, InstalledDataIsFoundFromTheExecutablesPrefix) {
  ScratchFolder scratch("prefix");
  const wxString prefix = scratch.wxPath();
  ASSERT_TRUE(wxFileName::Mkdir(prefix + "/bin", 0700, wxPATH_MKDIR_FULL));
  wxString fallback = installedDataFolder(prefix + "/bin/");
  EXPECT_FALSE(fallback.StartsWith(prefix)) << "no data in the prefix: the configured prefix's";
  EXPECT_TRUE(fallback.EndsWith("/quenvel/")) << fallback;
  ASSERT_TRUE(wxFileName::Mkdir(prefix + "/share/quenvel", 0700, wxPATH_MKDIR_FULL));
  EXPECT_EQ(installedDataFolder(prefix + "/bin/"), prefix + "/share/quenvel/");
}

namespace {

mode_t modeOf(const wxString& path) {
  struct stat st;
  return ::stat(path.fn_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask of the process for a scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous); }

 private:
  mode_t previous;
};

}  // namespace

// Whatever the umask (none at all, or one that even takes the owner's own
// bits), a private file is made 0600; one that exists loses only what its
// group and others had.
TEST(Folders, PrivateFilesAreTheOwnersWhateverTheUmask) {
  ScratchFolder scratch("private");
  for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
    ScopedUmask umask(mask);
    const wxString made = scratch.file(wxString::Format("made-%o", unsigned(mask)));
    ASSERT_TRUE(makePrivateFile(made)) << mask;
    EXPECT_EQ(modeOf(made), 0600u) << mask;
    EXPECT_EQ(wxFileName::GetSize(made), 0u);
  }
  struct Case {
    mode_t before, after;
  } cases[] = {{0644, 0600}, {0666, 0600}, {0755, 0700}, {0600, 0600}, {0400, 0400}};
  for (const Case& c : cases) {
    const wxString path = scratch.file(wxString::Format("kept-%o", unsigned(c.before)));
    wxFFile(path, "w").Write("kept");
    ASSERT_EQ(::chmod(path.fn_str(), c.before), 0);
    EXPECT_TRUE(makePrivateFile(path));
    EXPECT_EQ(modeOf(path), c.after) << std::oct << c.before;
    wxString text;
    wxFFile(path).ReadAll(&text);
    EXPECT_EQ(text, "kept");
  }
  EXPECT_FALSE(makePrivateFile(scratch.file(wxString("no/such/folder/file"))));
}

// At start the data folder closes: the folder 0700 and every existing file
// of settings, logins, history and the log with its journals and backups
// 0600; the installation's other files keep their modes, and nothing
// missing is made.
TEST(Folders, TheDataFolderIsClosedToOtherUsersAtStart) {
  ScratchFolder scratch("datafolder");
  const wxString data = scratch.file(wxString("Data/"));
  ASSERT_TRUE(wxFileName::Mkdir(data + "html", 0755, wxPATH_MKDIR_FULL));
  ASSERT_EQ(::chmod(data.fn_str(), 0755), 0);
  const char* const privateFiles[] = {
      "settings.ini",   "settings.ini.OLD",   "Settings.sql", "Settings.sql-journal",
      "WebHistory.sql", "WebHistory.sql-wal", "LOG.txt"};
  for (const char* name : privateFiles) {
    wxFFile(data + name, "w").Write("x");
    ASSERT_EQ(::chmod((data + name).fn_str(), 0644), 0);
  }
  wxFFile(data + "html/quenvelhtml.css", "w").Write("x");
  ASSERT_EQ(::chmod((data + "html/quenvelhtml.css").fn_str(), 0644), 0);
  makeDataFolderPrivate(data);
  EXPECT_EQ(modeOf(data), 0700u);
  for (const char* name : privateFiles) EXPECT_EQ(modeOf(data + name), 0600u) << name;
  EXPECT_EQ(modeOf(data + "html/quenvelhtml.css"), 0644u);
  EXPECT_FALSE(wxFileExists(data + "Settings.sql-shm"));
}
