#include "ui/model/bookmarkform.h"

#include <gtest/gtest.h>

namespace {

TEST(BookmarkForm, StoredAndShownAddresses) {
  EXPECT_EQ(bookmarkDisplayUrl("file:///~./notes/a.html"), "file:///../notes/a.html");
  EXPECT_EQ(bookmarkStoredUrl("file:///../notes/a.html"), "file:///~./notes/a.html");
  EXPECT_EQ(bookmarkStoredUrl(bookmarkDisplayUrl("/file/~./~./a.png")), "/file/~./~./a.png");
  EXPECT_TRUE(bookmarkMayBeEditable("file:///../notes/a.html"));
  EXPECT_FALSE(bookmarkMayBeEditable("http://example.org/"));
  EXPECT_FALSE(bookmarkMayBeEditable("/file/a.html"));
  EXPECT_EQ(bookmarkCharsetIndex("utf8"), 0);
  EXPECT_EQ(bookmarkCharsetIndex(""), 1);
  EXPECT_EQ(bookmarkCharsetIndex("UTF8"), 1);
}

TEST(BookmarkForm, ChosenFile) {
  struct Case {
    const char *path, *folder;
    bool relative;
    const char *url, *label;
  } cases[] = {
      {"/home/u/docs/sub/page.html", "/home/u/docs", true, "file:///sub/page.html", "page.html"},
      {"/home/u/docs/sub/page.html", "", true, "file:////home/u/docs/sub/page.html",
       "page.html"},  // never saved
      {"/home/u/docs/sub/page.html", "/home/u/docs", false, "file:////home/u/docs/sub/page.html",
       "page.html"},
      {"/home/u/pics/a.png", "/home/u/docs", true, "file:///../pics/a.png", "a.png"},
      {"C:\\docs\\sub\\page.html", "/home/u/docs", true, "file:///C:/docs/sub/page.html", "page.html"},
  };
  for (const Case& c : cases) {
    BookmarkFileChoice choice = bookmarkFileChoice(c.path, c.folder, c.relative);
    EXPECT_EQ(choice.url, c.url) << c.path;
    EXPECT_EQ(choice.label, c.label) << c.path;
  }
}

TEST(BookmarkForm, PresetNeverReadsPastAShortText) {
  struct Case {
    const char *text, *url, *title;
  } cases[] = {
      {"http://example.org/a/b", "http://example.org/a/b", "example.org"},
      {"https://h:8080", "https://h:8080", "h:8080"},
      {"http://", "http://", ""},
      {"http:", "http:", ""},
      {"https:/", "https:/", ""},
      {"http:x", "http:x", ""},
      {"http:/x", "http:/x", ""},
      {"http:abc", "http:abc", "c"},
      {"http:abcd/e", "http:abcd/e", "cd"},
      {"ftp://example.org/", "", ""},
      {"HTTP://example.org/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    BookmarkPreset preset = bookmarkPresetFromClipboard(c.text);
    EXPECT_EQ(preset.url, c.url) << c.text;
    EXPECT_EQ(preset.title, c.title) << c.text;
  }
}

}  // namespace
