#include "core/filepath.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "core/urlutil.h"
#include "core/utf8text.h"

namespace {

TEST(FilePath, FoldAndAbsolute) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a/./b//../c", "/d", "/d/a/c"},
      {"../../../x", "/d/e", "/x"},  // ".." at the root stays at the root
      {"/a/b/..", "/d", "/a"},
      {"", "/d/e", "/d/e"},
      {"C:/a/../b", "/d", "C:/b"},  // a drive path keeps its drive and is not joined
      {"~./x", "/d", "/d/~./x"},    // the stored parent form is an ordinary name here
      {"..", "/", "/"},
  };
  for (const auto& [path, folder, absolute] : cases) EXPECT_EQ(absolutePath(path, folder), absolute) << path;
}

TEST(FilePath, Relative) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/home/u/docs/pics/a.png", "/home/u/docs", "pics/a.png"},
      {"/home/u/a.png", "/home/u/docs/sub", "../../a.png"},
      {"/home/u/docs", "/home/u/docs", ""},
      {"/srv/x", "/", "srv/x"},
      {"C:/a/b", "C:/a/c", "../b"},
  };
  for (const auto& [target, folder, relative] : cases) {
    std::string out = "untouched";
    EXPECT_TRUE(relativePath(target, folder, out)) << target;
    EXPECT_EQ(out, relative) << target;
  }
  std::string out = "untouched";
  EXPECT_FALSE(relativePath("C:/a", "/home/u", out));
  EXPECT_FALSE(relativePath("D:/a", "C:/a", out));
  EXPECT_EQ(out, "untouched");
}

TEST(FilePath, HomeFolderAndDocumentFolder) {
  const std::string home = encodeUtf8(wxGetHomeDir());
  EXPECT_EQ(expandHomeFolder("~"), home);
  EXPECT_EQ(expandHomeFolder("~/n.txt"), home + "/n.txt");
  EXPECT_EQ(expandHomeFolder("~./n.txt"), "~./n.txt");
  EXPECT_EQ(expandHomeFolder("~user/n.txt"), "~user/n.txt");
  EXPECT_EQ(documentFolderOf("/home/u/docs/a.vesk"), "/home/u/docs");
  EXPECT_EQ(documentFolderOf("/a.vesk"), "/");
  EXPECT_EQ(documentFolderOf(""), encodeUtf8(wxGetCwd()));
  EXPECT_EQ(documentFolderOf("sub/./a.vesk"), encodeUtf8(wxGetCwd()) + "/sub");
}

TEST(FilePath, StoredFormAndUrlPath) {
  EXPECT_EQ(storedPathForm("..\\a\\../b.png"), "~./a/~./b.png");
  EXPECT_EQ(percentEncodePath("/a b/ü%#?:;~_.-x"), "/a%20b/%C3%BC%25%23%3F%3A%3B~_.-x");
  EXPECT_EQ(percentEncodePath(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
