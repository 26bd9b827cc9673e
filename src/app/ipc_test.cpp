// The private runtime folder rules and the path a second instance hands over.
#include "app/ipc.h"

#include "testsupport/environment.h"
#include "testsupport/scratchfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/utils.h>

namespace {

// A scratch folder and its path.
struct Folder {
  ScratchFolder scratch{"ipctest"};
  // Reads scratch in its initialiser, so the two members must keep this order.
  std::string path = scratch.path();
};

TEST(IpcFolderTest, OnlyOurOwnPrivateRealFolderIsAccepted) {
  Folder base;
  std::string open = base.path + "/open", priv = base.path + "/private", file = base.path + "/file",
              link = base.path + "/link";
  // The umask can only take bits off this mode: under a umask of 077 the folder would come out
  // 0700 and its case below would fail.
  mkdir(open.c_str(), 0755);
  mkdir(priv.c_str(), 0700);
  FILE* f = fopen(file.c_str(), "w");
  fclose(f);
  // Mode 0600 gives others nothing, so the file can be refused only for not being a folder.
  chmod(file.c_str(), 0600);
  // The link leads to the folder that is accepted, so a check that followed it would give true and
  // fail its case.
  symlink(priv.c_str(), link.c_str());
  struct Case {
    std::string path;
    unsigned uid;
    bool accepted;
  } cases[] = {
      {priv, getuid(), true},  {open, getuid(), false},     {file, getuid(), false},
      {link, getuid(), false}, {priv, getuid() + 1, false}, {base.path + "/none", getuid(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isPrivateFolder(c.path, c.uid), c.accepted) << c.path << " uid " << c.uid;
}

TEST(IpcFolderTest, RuntimeFolderWinsOnlyWhenPrivate) {
  Folder base;
  chmod(base.path.c_str(), 0700);
  ScopedEnvironment runtime{"XDG_RUNTIME_DIR", base.path.c_str()};
  EXPECT_EQ(std::string(ipcFolder().utf8_str()), base.path + "/");
  EXPECT_EQ(std::string(ipcServicePath("Quenvel").utf8_str()), base.path + "/Quenvel");
  chmod(base.path.c_str(), 0755);  // open to others: the /tmp fallback, made 0700
  std::string fallback = "/tmp/quenvel-" + std::to_string(getuid()) + "/";
  EXPECT_EQ(std::string(ipcFolder().utf8_str()), fallback);
  struct stat info {};
  ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries: a folder's 040700 becomes 0700.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(HandOverPathTest, RelativePathsResolveAgainstTheSecondInstancesFolder) {
  wxString home = wxGetHomeDir();
  struct Case {
    const char* path;
    wxString expected;
  } cases[] = {
      {"", ""},
      {"a.vesk", "/work/x/a.vesk"},
      {"./sub/../a.vesk", "/work/x/a.vesk"},
      {"../y/a.vesk", "/work/y/a.vesk"},
      {"/abs/a.vesk", "/abs/a.vesk"},
      {"~/a.vesk", home + "/a.vesk"},
  };
  // For ../y/a.vesk the two dots take x off /work/x, which leaves /work/y/a.vesk. The empty,
  // absolute and ~ paths make no use of the folder.
  for (const Case& c : cases) EXPECT_EQ(absoluteHandOverPath(c.path, "/work/x"), c.expected) << c.path;
}

TEST(DdeServerTest, AcceptsOnlyTheFileTopic) {
  DDEServer server;
  // File differs from the accepted topic in case only and files by one letter more, so a caseless
  // or a prefix match would fail here.
  for (const char* topic : {"File", "files", "", "other"})
    EXPECT_EQ(server.OnAcceptConnection(topic), nullptr) << topic;
  // The connection is left alone: without the toolkit's socket streams
  // behind it, deleting it would try to say goodbye on them.
  EXPECT_NE(dynamic_cast<DDEConnection*>(server.OnAcceptConnection("file")), nullptr);
}

}  // namespace
