/*
 * Compares the tree's window-free helpers with tables of inputs and expected results. The time
 * tests fix the time zone first, as their results depend on it. The properties text also depends
 * on the application's message texts, so its fixture puts a set of its own in place of the global
 * one.
 */
#include "tree/model/nodelook.h"

#include <gtest/gtest.h>

#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/timezone.h"

namespace {

TEST(NodeLook, StyleLetters) {
  // Only the first match goes, and case counts: "BIB" without its first "B" is "IB", while "bi"
  // holds no "I" and becomes "biI".
  struct Case {
    const char* attr;
    char letter;
    const char* expected;
  } cases[] = {{"", 'B', "B"}, {"I", 'B', "IB"}, {"BIB", 'B', "IB"}, {"UIB", 'U', "IB"}, {"bi", 'I', "biI"}};
  for (const Case& c : cases) EXPECT_EQ(toggleStyleLetter(c.attr, c.letter), c.expected) << c.attr;
  EXPECT_EQ(fontStyleLetters(true, true, true), "BUI");
  EXPECT_EQ(fontStyleLetters(false, false, true), "I");
  EXPECT_EQ(fontStyleLetters(false, false, false), "");
}

TEST(NodeLook, BookmarkMimeTypes) {
  EXPECT_EQ(bookmarkMimeType("http://example.org/a.pdf"), "text/html");
  EXPECT_EQ(bookmarkMimeType("https://example.org/"), "text/html");
  EXPECT_EQ(bookmarkMimeType("file:///home/u/notes/a.html"), "text/html");
  EXPECT_EQ(bookmarkMimeType("file:///~./pics/b.png"), "image/png");
  EXPECT_EQ(bookmarkMimeType("node:12"), "");
  // The ".html" at the end does not count here, since only a "file:" address is judged by its
  // name.
  EXPECT_EQ(bookmarkMimeType("ftp://example.org/x.html"), "");
}

TEST(NodeLook, WhereALinkLeads) {
  struct Case {
    const char* url;
    bool inDocument;
    int32_t nodeId;
    const char* address;
  } cases[] = {
      {"", true, 7, ""},  // the node itself
      {"node:12", true, 12, ""},
      {"node:://12", true, 0, ""},  // the id is read after the first colon only
      {"node:", true, 0, ""},
      {"node:-3", true, 0, ""},
      {"node:99999999999", true, 0, ""},
      {"/file/home/u/a.pdf", false, 0, "file:///home/u/a.pdf"},
      {"http://example.org/", false, 0, "http://example.org/"},
      {"file:///~./a.html", false, 0, "file:///~./a.html"},
  };
  // The own id, 7, is no other row's number, so only the empty address can give it. 99999999999
  // does not fit an int32_t and ends as 0, like a missing number.
  for (const Case& c : cases) {
    NodeLink link = nodeLinkOf(c.url, 7);
    EXPECT_EQ(link.inDocument, c.inDocument) << c.url;
    EXPECT_EQ(link.nodeId, c.nodeId) << c.url;
    EXPECT_EQ(link.url, c.address) << c.url;
  }
}

TEST(NodeLook, StoredTimesShownInLocalTime) {
  {
    // Berlin is one hour ahead of UTC in winter and two in summer, so 23:30:05 in July falls on
    // the next day.
    ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(localTimeOfStored("2024-01-15 10:30:00"), "2024-01-15 11:30:00");
    EXPECT_EQ(localTimeOfStored("2024-07-15 23:30:05"), "2024-07-16 01:30:05");  // summer time
    EXPECT_EQ(localTimeOfStored("2024-07-15 23:30:05.250 extra"), "2024-07-16 01:30:05");
  }
  {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(localTimeOfStored("2024-07-15 23:30:05"), "2024-07-15 23:30:05");
  }
  // The last two have the right form but name no real month or day.
  for (const char* bad : {"", "yesterday", "2024-13-01 00:00:00", "2024-02-30 10:00:00"})
    EXPECT_EQ(localTimeOfStored(bad), "") << bad;
}

class NodePropertiesTest : public ::testing::Test {
 protected:
  NodePropertiesTest() {
    texts.set("s.NodeProperties1", "id %ld, created %s, changed %s, %d bytes, modified %s");
    texts.set("s.NodeProperties2", "link %s; ");
    texts.set("s.moYes", "yes");
    texts.set("s.moNo", "no");
  }
  // Declared before `swap`, which is given its address, so it is built first and destroyed last.
  IniPropSimple texts{wxString()};
  ScopedGlobal<IniPropSimple*> swap{constantsIni, &texts};
  ScopedTimeZone zone{"Europe/Berlin"};
};

TEST_F(NodePropertiesTest, LinkPartFirstThenTheGeneralPart) {
  NodeProperties p;
  p.id = 42;
  p.url = "http://example.org/";
  p.created = "2024-01-15 10:30:00";
  p.changed = "garbled";
  p.size = 1234;
  p.modified = true;
  EXPECT_EQ(
      nodePropertiesText(p),
      "link http://example.org/; id 42, created 2024-01-15 11:30:00, changed , 1234 bytes, modified yes");
  p.url.clear();
  p.modified = false;
  EXPECT_EQ(nodePropertiesText(p), "id 42, created 2024-01-15 11:30:00, changed , 1234 bytes, modified no");
}

// By position the arguments are id, created, changed, size and modified: "%2$s" takes the created
// time, "%5$s" the "no" and "%4$s" the size as "9". "%6$s" and "%n" match no argument and stay as
// written.
TEST_F(NodePropertiesTest, ATranslatedFormatWithOtherPlaceholdersReadsNoWrongArgument) {
  // The size asked for as text and a sixth value that is not passed.
  texts.set("s.NodeProperties1", "%2$s|%5$s|%4$s|%6$s|%n");
  NodeProperties p;
  p.id = 5;
  p.created = "2024-01-15 10:30:00";
  p.size = 9;
  EXPECT_EQ(nodePropertiesText(p), "2024-01-15 11:30:00|no|9|%6$s|%n");
}

}  // namespace
