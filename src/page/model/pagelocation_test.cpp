// What the page view makes of an address, as tables: its kind, the site
// test, the untitled page's title and the tip-line text.
#include "page/model/pagelocation.h"

#include <gtest/gtest.h>

namespace {

// Ends in '/', as the functions expect of a base, and its first '/' from index 17 on is the one
// after the port.
const wxString base = "http://localhost:2345/";

TEST(PageLocation, AddressesAreClassified) {
  // The ignored "/doc/" rows expect zeros throughout, even where some parts are good numbers:
  // "7/0/42" must not leave serial 7 behind for a caller to use. "x42" begins with no digit, and
  // the number of twenty nines is too large to be a node, so neither counts as a node page. An
  // anchor or query after the node number does not matter.
  const struct {
    const char* address;
    PageLocation kind;
    long serial, group, node;
  } cases[] = {
      {"about:blank", PageLocation::ignored, 0, 0, 0},
      {"", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/doc/7/3/42", PageLocation::nodePage, 7, 3, 42},
      {"http://localhost:2345/doc/7/3/42#sec2", PageLocation::nodePage, 7, 3, 42},
      {"http://localhost:2345/doc/7/3/42?dbid=7", PageLocation::nodePage, 7, 3, 42},
      {"http://localhost:2345/doc/7/3/42/", PageLocation::nodePage, 7, 3, 42},  // a final '/' adds no part
      {"http://localhost:2345/doc/7/3", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/doc/7/3/42/5", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/doc/7/0/42", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/doc/7/3/x42", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/doc/7/3/99999999999999999999", PageLocation::ignored, 0, 0, 0},
      {"http://localhost:2345/appdata/html/bonvenon.html", PageLocation::appData, 0, 0, 0},
      {"http://localhost:2345/app/webhistory?offset=0&dbid=1", PageLocation::otherLocal, 0, 0, 0},
      {"http://localhost:2345/file//home/u/a.txt", PageLocation::otherLocal, 0, 0, 0},
      {"http://localhost:2346/doc/7/3/42", PageLocation::webPage, 0, 0,
       0},  // another port is no page of ours
      {"view-source:https://example.org/", PageLocation::viewSource, 0, 0, 0},
      {"https://example.org/doc/7/3/42", PageLocation::webPage, 0, 0, 0},
      {"file:///home/u/a.pdf", PageLocation::webPage, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const LocationClass got = classifyLocation(c.address, base);
    // PageLocation is a scoped enum without stream output; as int, a failure shows plain numbers.
    EXPECT_EQ(int(got.kind), int(c.kind)) << c.address;
    EXPECT_EQ(got.serial, c.serial) << c.address;
    EXPECT_EQ(got.group, c.group) << c.address;
    EXPECT_EQ(got.node, c.node) << c.address;
  }
  // With an empty base even a well-formed node page must not count as local.
  EXPECT_EQ(int(classifyLocation("http://localhost:2345/doc/7/3/42", "").kind), int(PageLocation::webPage))
      << "without a server every address is a web page";
}

TEST(PageLocation, SitesByBaseDomain) {
  const struct {
    const char* nodeUrl;
    const char* address;
    bool same;
  } cases[] = {
      {"https://www.example.org/start", "https://news.example.org/story", true},
      {"http://www.example.org/", "https://example.org/", true},
      {"https://www.example.co.uk/", "https://shop.example.co.uk/a", true},
      {"https://www.example.co.uk/", "https://www.other.co.uk/", false},
      {"https://www.example.org/", "https://other.net/", false},
      {"", "https://example.org/", false},
      {"node:42", "https://example.org/", false},
      {"file:///home/u/a.html", "file:///home/u/b.html", false},
      {"https://example.org/", "ftp://example.org/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sameSiteAsNode(c.nodeUrl, c.address), c.same) << c.nodeUrl << " " << c.address;
}

TEST(PageLocation, SiteTitleAndStatusTransforms) {
  EXPECT_EQ(siteOfAddress("https://example.org/a/b"), "https://example.org");
  EXPECT_EQ(siteOfAddress("http://a/b/c"), "http://a/b") << "the first '/' from index 9 on";
  EXPECT_EQ(siteOfAddress("https://example.org"), "https://example.org");
  EXPECT_EQ(siteOfAddress("about"), "about");

  // The local rows lose scheme, host and port but keep the double slash of a "/file/" path. The
  // address is decoded before it is cut, and "%2F" becomes a plain '/' in the title.
  const struct {
    const char* address;
    const char* title;
  } titles[] = {
      {"https://example.org/a%20b/%C3%A9t%C3%A9", "https://example.org/a b/été"},
      {"http://localhost:2345/file//home/u/caf%C3%A9.txt", "/file//home/u/café.txt"},
      {"http://localhost:2345/", "/"},
      {"file:///home/u/x%2Fy.html", "file:///home/u/x/y.html"},
  };
  // The expected titles are UTF-8 bytes. FromUTF8 reads them as such, where the implicit
  // conversion from const char* would depend on the locale.
  for (const auto& t : titles)
    EXPECT_EQ(untitledPageTitle(t.address, base), wxString::FromUTF8(t.title)) << t.address;

  // An anchor stays with the node id because everything after the last '/' is taken. The
  // "example.org" row has the same path as a node page but another host, so it is left alone.
  const struct {
    const char* text;
    const char* shown;
  } statuses[] = {
      {"http://localhost:2345/doc/1/1/27", "node:27"},
      {"http://localhost:2345/doc/1/1/27#part", "node:27#part"},
      {"http://localhost:2345/file//home/u/a.pdf", "/file//home/u/a.pdf"},
      {"http://localhost:2345/", "/"},
      {"https://example.org/doc/1/1/27", "https://example.org/doc/1/1/27"},
      {"", ""},
  };
  for (const auto& s : statuses) EXPECT_EQ(pageStatusText(s.text, base), s.shown) << s.text;
}

}  // namespace
