#include "ui/model/treeiconfile.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseTreeIconList, FolderDirectivesCommentsAndExtensions) {
  const char* text =
      "# comment\n"
      "; comment\n"
      "\n"
      "A.png\r\n"
      "*folder=sub\n"
      "a.png\n"
      "Folder.BMP\n"
      "notes.txt\n"
      "noextension\n"
      "*other=x\n"
      "*folder\n"
      "b.PNG\r"
      "*folder=\n"
      " c.png\n"
      "*Folder=up\n"
      "d.png";
  std::vector<TreeIconLine> lines = parseTreeIconList(text, "/data/");
  ASSERT_EQ(lines.size(), 6u);
  const struct {
    const char* path;
    const char* name;
    bool bmp;
  } expected[] = {
      {"/data/A.png", "a", false},
      {"/data/sub/a.png", "a", false},
      {"/data/sub/Folder.BMP", "folder", true},
      {"/data/sub/b.PNG", "b", false},
      {"/data/ c.png", " c", false},
      {"/data/d.png", "d", false},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].path, expected[i].path) << i;
    EXPECT_EQ(lines[i].name, expected[i].name) << i;
    EXPECT_EQ(lines[i].isBmp, expected[i].bmp) << i;
  }
}

TEST(DecodeTreeIconFile, Utf16WithBomReadsLikeUtf8) {
  const std::string utf8 =
      "\xef\xbb\xbf"
      "caf\xc3\xa9.png\n";
  const std::string utf16le(
      "\xff\xfe"
      "c\0a\0f\0\xe9\0.\0p\0n\0g\0\n\0",
      20);
  wxString expected = wxString::FromUTF8("caf\xc3\xa9.png\n");
  EXPECT_EQ(decodeTreeIconFile(utf8), expected);
  EXPECT_EQ(decodeTreeIconFile(utf16le), expected);
  EXPECT_EQ(decodeTreeIconFile("caf\xc3\xa9.png\n"), expected);  // no BOM: UTF-8
  EXPECT_EQ(decodeTreeIconFile("caf\xe9.png\n"), expected);      // invalid UTF-8: single-byte fallback
}

}  // namespace
