/*
 * Checks the bookmark conversions through tables of inputs and expected results, with no window or
 * file involved. Each loop prints its input on a failure, so the failing row can be found. The
 * cases centre on the edges: repeated markers, text set by the dialog against typed text, unsaved
 * documents and clipboard texts that end early.
 */
#include "ui/model/bookmarkform.h"

#include <gtest/gtest.h>

namespace {

TEST(BookmarkForm, StoredAndShownAddresses) {
  EXPECT_EQ(bookmarkDisplayUrl("file:///~./notes/a.html"), "file:///../notes/a.html");
  EXPECT_EQ(bookmarkStoredUrl("file:///../notes/a.html"), "file:///~./notes/a.html");
  // Two markers in a row show that every one is replaced, and that display and storage undo each
  // other.
  EXPECT_EQ(bookmarkStoredUrl(bookmarkDisplayUrl("/file/~./~./a.png")), "/file/~./~./a.png");
  EXPECT_TRUE(bookmarkMayBeEditable("file:///../notes/a.html"));
  EXPECT_FALSE(bookmarkMayBeEditable("http://example.org/"));
  EXPECT_FALSE(bookmarkMayBeEditable("/file/a.html"));
  EXPECT_EQ(bookmarkCharsetIndex("utf8"), 0);
  EXPECT_EQ(bookmarkCharsetIndex(""), 1);
  EXPECT_EQ(bookmarkCharsetIndex("UTF8"), 1);
}

// What the user typed or pasted enters from outside; what the dialog put
// into the box itself is in the display form already.
TEST(BookmarkForm, EnteredAddresses) {
  // When `shown` equals `setByDialog` it comes back unchanged. In the second row they differ, so
  // the text counts as typed: it gains the slash of an absolute path and "%20" becomes a space.
  struct Case {
    const char *shown, *setByDialog, *entered;
  } cases[] = {
      {"file:///home/u/a.pdf", "", "file:////home/u/a.pdf"},
      {"file:///home/u/a%20b.pdf", "file:///a.pdf", "file:////home/u/a b.pdf"},
      {"file:///sub/a.pdf", "file:///sub/a.pdf", "file:///sub/a.pdf"},  // the node's own relative link
      {"file:///../x.html", "", "file:///../x.html"},                   // typed in the relative form
      {"file:///~./x.html", "", "file:///../x.html"},
      {"https://example.org/", "", "https://example.org/"},
      {"/file/pics/a.png", "", "/file/pics/a.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bookmarkEnteredUrl(c.shown, c.setByDialog), c.entered) << c.shown;
  }
  // The two steps chained as for saving: the entered text is first brought to the display form,
  // then its "../" becomes "~./".
  EXPECT_EQ(bookmarkStoredUrl(bookmarkEnteredUrl("file:///../x.html", "")), "file:///~./x.html");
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
  // In "http:abcd/e" the host starts at 7 and the slash is at 9, so the title is "cd". For
  // "https:/" the start would be 8 in a text of 7 characters, so the title stays empty. The scheme
  // must be in lower case.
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
