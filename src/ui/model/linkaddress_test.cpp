/*
 * Runs addresses through the dialogs' conversions in both directions, mostly as tables of stored
 * and shown text. The link tests cover an untouched and an edited box as well as chosen files; the
 * image tests cover cutting the document query and adding it back. Each failure message prints the
 * input address.
 */
#include "ui/model/linkaddress.h"

#include <gtest/gtest.h>

namespace {

// A stored address goes into the box and, untouched, comes back as it came;
// edited, the box's text is encoded again.
TEST(LinkAddress, StoredAddressesPassTheDialogUnchanged) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"/file/~./pics/a%20b.png", "/file/../pics/a b.png"},
      {"http://example.org/caf%C3%A9?q=1&r=2#top", "http://example.org/café?q=1&r=2#top"},
      {"http://example.org/a+b?x=1+2", "http://example.org/a+b?x=1+2"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"http://user@example.org/%FF%FE", "http://user@example.org/%FF%FE"},  // no UTF-8: as it came
      {"http://example.org/caf%c3%a9", "http://example.org/café"},
      {"http://example.org/a b", "http://example.org/a b"},      // a blank would come back encoded
      {"http://example.org/%2541", "http://example.org/%2541"},  // "%41" would read as an escape
      {"12", "12"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The literals hold UTF-8, so they are converted explicitly; "é" would otherwise depend on the
    // locale.
    const wxString shown = linkDisplayUrl(wxString::FromUTF8(c.stored));
    EXPECT_EQ(shown, wxString::FromUTF8(c.shown)) << c.stored;
    // Passing the shown text twice plays a box nobody edited. The stored address must return even
    // where encoding would change it, as with "a b" or "%c3%a9".
    EXPECT_EQ(linkResultUrl(wxString::FromUTF8(c.stored), shown, shown), wxString::FromUTF8(c.stored));
  }
}

TEST(LinkAddress, EditedAddressesAreEncodedKeepingTheirSeparators) {
  // "%FF" passes because "%" is never encoded, while blanks, quotes and angle brackets become
  // escapes. The "::top" suffix survives because ":" is kept.
  struct Case {
    const char *typed, *stored;
  } cases[] = {
      {"/file/../pics/a b.png", "/file/~./pics/a%20b.png"},
      {"http://example.org/café?q=a+b#x", "http://example.org/caf%C3%A9?q=a+b#x"},
      {"ftp://me@example.org/%FF", "ftp://me@example.org/%FF"},
      {"file:///../x \"y\".html::top", "file:///~./x%20%22y%22.html::top"},
      {"<b>", "%3Cb%3E"},
  };
  // "before" equals none of the typed texts, so each row counts as edited and "old" must not come
  // back.
  for (const Case& c : cases)
    EXPECT_EQ(linkResultUrl("old", "before", wxString::FromUTF8(c.typed)), c.stored) << c.typed;
}

TEST(LinkAddress, ChosenFiles) {
  EXPECT_TRUE(isServedFileExtension("PNG"));
  EXPECT_TRUE(isServedFileExtension("txt"));
  EXPECT_FALSE(isServedFileExtension("pdf"));
  // A file without an extension is not served.
  EXPECT_FALSE(isServedFileExtension(""));
  EXPECT_EQ(linkPathOf("/home/u/docs/pics/a.png", "/home/u/docs", true), "pics/a.png");
  // The file lies beside the document folder, so the path climbs one level first.
  EXPECT_EQ(linkPathOf("/home/u/pics/a.png", "/home/u/docs", true), "../pics/a.png");
  EXPECT_EQ(linkPathOf("/home/u/pics/a.png", "/home/u/docs", false), "/home/u/pics/a.png");
  EXPECT_EQ(linkPathOf("/home/u/pics/a.png", "", true), "/home/u/pics/a.png");  // never saved
  // The backslashes are turned even though a drive path is never made relative.
  EXPECT_EQ(linkPathOf("C:\\pics\\a.png", "/home/u/docs", true), "C:/pics/a.png");
}

TEST(ImageAddress, OnlyTheDocumentQueryOfAServedFileIsCut) {
  // A cut needs both the "/file/" start and digits up to the end. The third and fourth rows fail
  // on the digits, and the "http" rows keep their queries because of their start.
  struct Case {
    const char *stored, *shown;
  } cases[] = {
      {"/file/~./img/a.png?dbid=7", "/file/../img/a.png"},
      {"/file//home/u/a.png?dbid=12", "/file//home/u/a.png"},
      {"/file/a.png?dbid=", "/file/a.png?dbid="},
      {"/file/a.png?dbid=7x", "/file/a.png?dbid=7x"},
      {"http://example.org/chart.png?w=200&dbid=3", "http://example.org/chart.png?w=200&dbid=3"},
      {"http://example.org/a.png?dbid=3", "http://example.org/a.png?dbid=3"},
      {"12.png", "12.png"},
      {"data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(imageDisplayUrl(c.stored), c.shown) << c.stored;
}

TEST(ImageAddress, TheQueryComesBackOnlyOnARelativeServedFile) {
  struct Case {
    const char *shown, *stored;
  } cases[] = {
      {"/file/../img/a.png", "/file/~./img/a.png?dbid=9"},
      {"/file/img/a.png", "/file/img/a.png?dbid=9"},
      {"/file//home/u/img/a.png", "/file//home/u/img/a.png"},
      {"/file/C:/pics/a.png", "/file/C:/pics/a.png"},
      {"file:///../a.png", "file:///~./a.png"},
      {"http://example.org/a.png?x=1", "http://example.org/a.png?x=1"},
      {"12.png", "12.png"},
  };
  // The serial 9 is what appears after "?dbid=" in the expected texts.
  for (const Case& c : cases) EXPECT_EQ(imageStoredUrl(c.shown, 9), c.stored) << c.shown;
}

}  // namespace
