// The browser window's decisions as tables: the context menu, the status
// label's text and timing, and the record that opens a link elsewhere.
#include "page/model/webwindowmodel.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include "core/urlutil.h"

namespace {

const wxString base = "http://localhost:2345/";

// The control's answers: the link and page, and one letter per query that
// holds (l link, s selection, c cut, i image address, m image contents,
// p paste, u still loading).
WebMenuQuery menuQuery(const char* link, const char* page, const std::string& holds) {
  WebMenuQuery query;
  query.linkUri = link;
  query.currentUri = page;
  query.canCopyLink = holds.find('l') != std::string::npos;
  query.canCopySelection = holds.find('s') != std::string::npos;
  query.canCut = holds.find('c') != std::string::npos;
  query.canCopyImageLocation = holds.find('i') != std::string::npos;
  query.canCopyImageContents = holds.find('m') != std::string::npos;
  query.canPaste = holds.find('p') != std::string::npos;
  query.contentLoaded = holds.find('u') == std::string::npos;
  return query;
}

TEST(WebWindowMenu, EntriesFollowWhatIsUnderThePointerAndTheLoadState) {
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, base};  // isExternalWebUrl knows the server by it
  const char* web = "https://example.org/";
  struct Case {
    const char* name;
    WebMenuQuery query;
    std::vector<int> expected;
  } cases[] = {
      {"empty space of a loaded web page", menuQuery("", web, ""), {2, 3, 0, 7, 5037}},
      {"with a selection and something to paste", menuQuery("", web, "sp"), {2, 3, 0, 7, 5032, 5033, 5037}},
      {"a web link", menuQuery("https://example.org/next", web, "l"), {2, 3, 0, 4, 5, 0, 7, 8, 5037}},
      {"a link to a local PDF file: neither window item, but its address can be copied",
       menuQuery("file:///home/u/a.pdf", web, "l"),
       {2, 3, 0, 7, 8, 5037}},
      {"a viewable file link: the new window item and its separator",
       menuQuery("file:///home/u/a.png", web, "l"),
       {2, 3, 0, 4, 0, 7, 8, 5037}},
      {"a page and a link of the local server offer neither address",
       menuQuery("http://localhost:2345/doc/1/1/27", "http://localhost:2345/app/tipofday?dbid=0", "l"),
       {2, 3, 0, 4, 0, 5037}},
      {"an editable field with an image", menuQuery("", web, "cim"), {2, 3, 0, 7, 5031, 10, 9, 5037}},
      {"a link kept from an earlier menu is not offered without a link",
       menuQuery("https://old/", web, ""),
       {2, 3, 0, 7, 5037}},
      {"still loading ends with a separator and stop", menuQuery("", web, "u"), {2, 3, 0, 7, 5037, 0, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(webWindowMenu(c.query, base), c.expected) << c.name;
  for (int id : {2, 3, 4, 5, 6, 7, 8, 9, 10, 5031, 5032, 5033, 5037})
    EXPECT_TRUE(wxString(webWindowMenuTextKey(id)).StartsWith("m.")) << id;
  EXPECT_STREQ(webWindowMenuTextKey(11), "");
}

TEST(WebWindowStatus, LocalPagesShowTheirNodeAndTheLabelHoldsFor800Ms) {
  EXPECT_EQ(webStatusText(base + "doc/1/1/27", base), "node::27");
  EXPECT_EQ(webStatusText("https://example.org/a/b", base), "https://example.org/a/b");
  EXPECT_EQ(webStatusText("", base), "");

  // Each row: milliseconds after the start, the text, the step expected.
  struct Row {
    int atMs;
    const char* text;
    WebStatusStep::Action action;
    const char* shown;
  };
  const wxDateTime start(1, wxDateTime::Jan, 2024, 12, 0, 0, 0);
  const std::vector<std::vector<Row>> runs = {
      // An empty text 300 ms after a link keeps the label, empty; one 1 s after removes it.
      {{0, "https://a/", WebStatusStep::show, "https://a/"},
       {300, "", WebStatusStep::show, ""},
       {1000, "", WebStatusStep::remove, ""}},
      // Without a label an empty text makes none.
      {{0, "", WebStatusStep::keep, ""}},
      // Every non-empty text renews the hold.
      {{0, "https://a/", WebStatusStep::show, "https://a/"},
       {700, "https://b/", WebStatusStep::show, "https://b/"},
       {1400, "", WebStatusStep::show, ""},
       {1501, "", WebStatusStep::remove, ""}},
      // Exactly at the end of the hold the label still stays.
      {{0, "x", WebStatusStep::show, "x"}, {800, "", WebStatusStep::show, ""}},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    wxDateTime holdUntil;  // invalid: never set
    bool labelShown = false;
    for (const Row& row : runs[r]) {
      SCOPED_TRACE(testing::Message() << "run " << r << " at " << row.atMs << " ms");
      WebStatusStep step =
          webStatusStep(row.text, start + wxTimeSpan::Milliseconds(row.atMs), holdUntil, labelShown);
      EXPECT_EQ(step.action, row.action);
      if (step.action == WebStatusStep::show) {
        EXPECT_EQ(step.text, row.shown);
      }
      labelShown = step.action == WebStatusStep::show || (labelShown && step.action == WebStatusStep::keep);
    }
  }
  wxDateTime never;
  EXPECT_EQ(webStatusStep("", start, never, true).action, WebStatusStep::remove) << "no hold was ever set";
}

TEST(WebWindowLinks, NodeLinksNameANodeOfTheWindowsDocument) {
  struct Case {
    const char* link;
    const char* url;
    int32_t serial, group, node;
  } cases[] = {
      {"file:///*42", "", 7, 1, 42},
      {"file:///*", "", 7, 1, 0},
      {"file:///*4x", "", 7, 1, 0},
      {"file:///*99999999999", "", 7, 1, 0},
      {"https://example.org/a", "https://example.org/a", 0, 0, 0},
      {"file:///home/u/a.png", "file:///home/u/a.png", 0, 0, 0},
  };
  for (const Case& c : cases) {
    OpenTarget target = webLinkTarget(c.link, 7);
    EXPECT_EQ(target.url, c.url) << c.link;
    EXPECT_EQ(target.docSerial, c.serial) << c.link;
    EXPECT_EQ(target.groupId, c.group) << c.link;
    EXPECT_EQ(target.nodeId, c.node) << c.link;
  }
}

TEST(WebWindowIcon, OnlyIconsLargerThan16AreScaled) {
  EXPECT_TRUE(webIconNeedsScaling(32, 32));
  EXPECT_TRUE(webIconNeedsScaling(16, 32));
  EXPECT_FALSE(webIconNeedsScaling(16, 16));
  EXPECT_FALSE(webIconNeedsScaling(8, 8));
}

}  // namespace
