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

// Every reader resolves a stored file link through one function: the table
// holds the stored forms (absolute, relative, with parent steps, a drive
// path from Windows), with their anchors and queries.
TEST(FileLink, StoredFormsResolve) {
  const std::string home = encodeUtf8(wxGetHomeDir());
  struct Case {
    const char* link;
    const char* prefix;
    std::string path;
    const char* anchor;
    const char* query;
    bool relative;
  } cases[] = {
      {"file:////home/u/a.pdf", "file:///", "/home/u/a.pdf", "", "", false},
      {"/file//home/u/a.png", "/file/", "/home/u/a.png", "", "", false},
      {"file:///a.pdf", "file:///", "/docs/n/a.pdf", "", "", true},
      {"file:///home/u/a.pdf", "file:///", "/docs/n/home/u/a.pdf", "", "", true},  // stored, so relative
      {"file:///~./a.pdf", "file:///", "/docs/a.pdf", "", "", true},
      {"file:///~./~./x/../y.txt", "file:///", "/y.txt", "", "", true},
      {"/file/pics/a.png?dbid=3", "/file/", "/docs/n/pics/a.png", "", "?dbid=3", true},
      {"file:///notes.html::part2", "file:///", "/docs/n/notes.html", "::part2", "", true},
      {"file:////srv/a.html::top?dbid=1", "file:///", "/srv/a.html", "::top", "?dbid=1", false},
      {"file:///C:/docs/a.pdf", "file:///", "C:/docs/a.pdf", "", "", false},
      {"/file/C:\\pics\\a.png", "/file/", "C:/pics/a.png", "", "", false},
      {"file:///~/n.txt", "file:///", home + "/n.txt", "", "", true},
      {"file:////a//b/./c", "file:///", "/a/b/c", "", "", false},
      {"file:///a", "file:///", "/docs/n/a", "", "", true},  // one character counts as relative
  };
  for (const Case& c : cases) {
    const std::optional<FileLinkTarget> target = resolveFileLink(c.link, "/docs/n");
    ASSERT_TRUE(target.has_value()) << c.link;
    EXPECT_EQ(target->prefix, c.prefix) << c.link;
    EXPECT_EQ(target->path, c.path) << c.link;
    EXPECT_EQ(target->anchor, c.anchor) << c.link;
    EXPECT_EQ(target->query, c.query) << c.link;
    EXPECT_EQ(target->relative, c.relative) << c.link;
  }
  for (const char* other : {"http://example.org/a.pdf", "file:///", "/file/", "file://host/x", "12", "",
                            "FILE:////home/u/a.pdf", "mailto:a@b"})
    EXPECT_FALSE(resolveFileLink(other, "/docs/n").has_value()) << other;
}

// A link entering from outside in the standard form names an absolute path
// and is stored in the stored form; everything else stays as it is, and the
// stored form read back names the file the standard URL named.
TEST(FileLink, EnteredStandardUrlsAreStoredAbsolute) {
  const std::pair<const char*, const char*> cases[] = {
      {"file:///home/u/a.pdf", "file:////home/u/a.pdf"},
      {"FILE:///home/u/a.pdf", "file:////home/u/a.pdf"},
      {"file://localhost/home/u/a.pdf", "file:////home/u/a.pdf"},
      {"file://LocalHost/home/u/a.pdf", "file:////home/u/a.pdf"},
      {"file:/home/u/a.pdf", "file:////home/u/a.pdf"},
      {"file:///home/u/my%20notes%23%25+1.pdf", "file:////home/u/my notes#%+1.pdf"},
      {"file:///home/u/a.pdf#page=2", "file:////home/u/a.pdf"},
      {"file:///home/u/a.pdf?x=1", "file:////home/u/a.pdf"},
      {"file:////home/u/a.pdf", "file:////home/u/a.pdf"},  // a stored form pasted back
      {"file:///%C3%BC.txt", "file:////\xC3\xBC.txt"},
      {"file:///bad%FF.txt", "file:////bad%FF.txt"},  // not UTF-8 once decoded: kept as written
      {"file:///C:/docs/a.pdf", "file:///C:/docs/a.pdf"},
      {"file:///c%3A/docs/a.pdf", "file:///c:/docs/a.pdf"},
      // Not standard file URLs of this machine, or relative stored links as written.
      {"file:///~./a.pdf", "file:///~./a.pdf"},
      {"file:///../a.pdf", "file:///../a.pdf"},
      {"file:///./a.pdf", "file:///./a.pdf"},
      {"file://server/share/a.pdf", "file://server/share/a.pdf"},
      {"file:a.pdf", "file:a.pdf"},
      {"/file/pics/a.png", "/file/pics/a.png"},
      {"https://example.org/a.pdf", "https://example.org/a.pdf"},
      {"mailto:a@b", "mailto:a@b"},
      {"", ""},
  };
  for (const auto& [entered, stored] : cases) EXPECT_EQ(storedFormOfEnteredLink(entered), stored) << entered;
  const std::optional<FileLinkTarget> read =
      resolveFileLink(storedFormOfEnteredLink("file:///home/u/a.pdf"), "/x");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->path, "/home/u/a.pdf");
}

}  // namespace
