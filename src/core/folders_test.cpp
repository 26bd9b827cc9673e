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
