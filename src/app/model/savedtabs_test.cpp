#include "app/model/savedtabs.h"

#include <gtest/gtest.h>

namespace {

const wxString base = "http://localhost:20001/";

std::string describe(const std::vector<SavedTab>& tabs) {
  std::string out;
  for (const SavedTab& t : tabs)
    out += std::to_string(t.group) + "/" + std::to_string(t.node) + "[" + t.address.utf8_string() + "]" +
           (t.selected ? "*" : "") + " ";
  return out;
}

TEST(SavedTabsTest, ReadsEntriesUntilNoFurtherMatch) {
  struct Case {
    const char* text;
    const char* read;
  } cases[] = {
      {"1/5,2/9*", "1/5[] 2/9[]* "},
      {"1/5,1/0<https://example.org/a?b=c,d>x0y0*,1/7", "1/5[] 1/0[https://example.org/a?b=c,d]* 1/7[] "},
      {"3/0<+file/pic.png>x12y40", "3/0[+file/pic.png] "},
      // Text between entries is skipped; reading ends where no entry follows.
      {"junk 1/5;;2/6 trailing", "1/5[] 2/6[] "},
      {"", ""},
      {"no entries", ""},
      // An address without its x..y part is not an address: the entry ends before it.
      {"1/0<http://a>,1/4", "1/0[] 1/4[] "},
      {"99999999999/5", "0/5[] "},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(parseSavedTabs(c.text)), c.read) << c.text;
}

TEST(SavedTabsTest, WritesNodeTabsAlwaysAndWebPagesOnlyWhenAsked) {
  std::vector<TabState> tabs = {
      {1, true, 5, base + "doc/1/1/5", false},
      {1, false, 0, "https://example.org/x", true},
      {1, true, 7, base + "doc/1/1/7", false},
      {1, false, 0, base + "appdata/html/bonvenon.html", false},  // a page of the program
      {1, false, 0, "about:blank", false},
      {2, false, 0, base + "file/pic.png", false},  // a stored file of the server
  };
  EXPECT_EQ(formatSavedTabs(tabs, base, false), "1/5,1/7");
  EXPECT_EQ(formatSavedTabs(tabs, base, true),
            "1/5,1/0<https://example.org/x>x0y0*,1/7,2/0<+file/pic.png>x0y0");
  // Written and read back, the file address comes back under the server's next address.
  std::vector<SavedTab> read = parseSavedTabs(formatSavedTabs(tabs, base, true));
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(savedTabAddress(read[3].address, "http://localhost:21005/"),
            "http://localhost:21005/file/pic.png");
  EXPECT_EQ(savedTabAddress(read[1].address, "http://localhost:21005/"), "https://example.org/x");
  EXPECT_TRUE(read[1].selected);
  EXPECT_EQ(formatSavedTabs({{1, false, 0, "about:blank", true}}, base, true), "");
}

TEST(SavedTabsTest, AnAddressHoldingAngleBracketRoundTrips) {
  wxString list = formatSavedTabs({{4, false, 0, "https://example.org/?q=a>b", true}}, base, true);
  std::vector<SavedTab> read = parseSavedTabs(list);
  ASSERT_EQ(read.size(), 1u) << list;
  EXPECT_EQ(read[0].address, "https://example.org/?q=a%3Eb");
  EXPECT_TRUE(read[0].selected);
}

}  // namespace
