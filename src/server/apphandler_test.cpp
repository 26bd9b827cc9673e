// The page command channel answered straight from request objects, with
// recording windows standing in for the main windows.
#include <gtest/gtest.h>

#include "server/apppages.h"
#include "testsupport/handler.h"
#include "store/format.h"
#include "store/node.h"

using handlertest::Got;
using handlertest::HandlerWorld;

namespace {

// Sends request targets through the page command channel and compares the answer, then looks at
// what the request left behind: commands in the recording windows, positions in the document
// manager, objects in the documents. `wire` gives status and body as one string; `answer` gives
// the whole response where headers matter. The order of requests within a test counts, because
// reading a hoist position forgets it and taking a window's record empties it. The style preview
// values are tested by a direct call, without this fixture.
class AppCommands : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so documents deleted or settings changed in
  // one test do not reach the next.
  HandlerWorld world;
};

// Covers the lookup by name, which is exact and case-sensitive ("Save" and "pasteText/x" match no
// row), and the lookup of the window by dbid. A dbid of "x" reads as 0, which finds no window,
// while "alive" ignores its dbid and so succeeds even for 99.
TEST_F(AppCommands, WindowCommandsQueueToTheDocumentsWindow) {
  struct Case {
    const char* target;
    // The body only: a refused command still has the status 200 OK, so ERROR in the body is what
    // tells failure.
    const char* answer;
    // The commands expected in window 1 after this request; a field left out of a row keeps its
    // default. A delta of "x" still queues the command, with 0.
    std::vector<Got> toWindow1;
  } cases[] = {
      {"/app/alive?dbid=99", "OK", {}},
      {"/app/shownode?dbid=1&group=5&block=12", "OK", {{1416, 0, "5/12"}}},
      {"/app/shownode?dbid=99&group=5&block=12", "ERROR", {}},
      {"/app/shownode?dbid=3&group=5&block=12", "ERROR", {}},  // open, but no window
      {"/app/togglemode?dbid=1", "OK", {{1418}}},
      {"/app/save?dbid=1", "OK", {{5003, 0}}},
      {"/app/Save?dbid=1", "ERROR", {}},
      {"/app/backward?dbid=1", "OK", {{1419}}},
      {"/app/forward?dbid=1", "OK", {{1420}}},
      {"/app/switchpane?dbid=1", "OK", {{1421}}},
      {"/app/mouseWheel?dbid=1&delta=-120", "OK", {{1297, -120}}},
      {"/app/mouseWheel?dbid=1&delta=x", "OK", {{1297, 0}}},
      {"/app/insertDateTime?dbid=1", "OK", {{1422}}},
      {"/app/pasteText?dbid=1", "OK", {{1210}}},
      {"/app/pasteText?dbid=x", "ERROR", {}},
      {"/app/pasteText/x?dbid=1", "ERROR", {}},
      {"/app/nothing?dbid=1", "ERROR", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(world.wire(c.target), std::string("200 OK ") + c.answer) << c.target;
    // Taking the record must also clear it: the "Save" row expects an empty list although the
    // "save" row before it queued a command.
    EXPECT_EQ(world.window1.take(), c.toWindow1) << c.target;
    EXPECT_TRUE(world.window2.take().empty()) << c.target;
  }
  // The loop addresses window 1 throughout, so this shows that the serial selects the window.
  EXPECT_EQ(world.wire("/app/togglemode?dbid=2"), "200 OK OK");
  EXPECT_EQ(world.window2.take(), (std::vector<Got>{{1418}}));
}

// Hoist positions are keyed by document and block and can be read once. Asking document 2 first
// proves that its miss leaves document 1's entry alone; the second read of document 1 then gives
// 0.
TEST_F(AppCommands, PositionsAreKeptPerDocument) {
  EXPECT_EQ(world.wire("/app/setPosBfHoist?dbid=1&block=3&ypos=240"), "200 OK OK");
  EXPECT_EQ(world.wire("/app/getPosBfHoist?dbid=2&block=3"), "200 OK 0");
  EXPECT_EQ(world.wire("/app/getPosBfHoist?dbid=1&block=3"), "200 OK 240");
  EXPECT_EQ(world.wire("/app/getPosBfHoist?dbid=1&block=3"), "200 OK 0");
  // Setting a position answers OK without looking at whether the document exists, unlike the
  // window commands.
  EXPECT_EQ(world.wire("/app/setPosBfHoist?dbid=99&block=3&ypos=240"), "200 OK OK");

  EXPECT_EQ(world.wire("/app/setScrollPos?dbid=1&block=7&xpos=10&ypos=300"), "200 OK OK");
  // The pair is x, then y, in the order the handler passes them.
  EXPECT_EQ(world.manager.scrollPosition(1, 7), std::make_optional(std::make_pair(10, 300)));
  EXPECT_EQ(world.wire("/app/setScrollPos?dbid=99&block=7&xpos=1&ypos=2"), "200 OK OK");
  EXPECT_EQ(world.answer("/app/getPosBfHoist?dbid=1&block=3").headers.at("content-type"), "text/plain");
}

TEST_F(AppCommands, StylesheetIsMadeWhenMissingAndAnsweredAsAnObject) {
  // Both the node and the remembered id have to go, so that the request itself must make a new
  // style node.
  world.doc1.deleteNode(3);
  world.doc1.styleNodeId = 0;
  HttpResponse response = world.answer("/app/stylesheet?dbid=1");
  EXPECT_EQ(response.status, "200 OK");
  // Fetched after the request, so this is the node the request made, and its body can be compared
  // with what was sent.
  Node* style = world.doc1.getStyleNode();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(response.bodyBytes(), style->body());
  const std::string modified = response.headers["last-modified"];
  ASSERT_FALSE(modified.empty());
  // Sending the received date back unchanged must count as not modified, which lets a browser keep
  // its cached style sheet.
  EXPECT_EQ(world.answer("/app/stylesheet?dbid=1", "GET", "", {{"if-modified-since", modified}}).status,
            "304 Not Modified");
  EXPECT_EQ(world.wire("/app/stylesheet?dbid=99"), "200 OK ERROR");
}

TEST_F(AppCommands, CopyimgCopiesAStoredObjectBetweenDocuments) {
  Node* source = world.doc1.newObject("image/png");
  // The length 10 is needed because the data holds a zero byte; without it the string would end
  // after 8 bytes.
  source->setObjectData(std::string("\x89PNG\r\n\x1a\n\0\1", 10), "pic.png");
  // Ids are handed out in sequence, so the copy must get this value plus one, and the answer is
  // that id with the extension for its MIME type.
  const int32_t before = world.doc2.lastNodeId;
  const std::string answer =
      world.wire(wxString::Format("/app/copyimg?dbid=2&srcdbid=1&srcnode=%d", source->id).utf8_string());
  EXPECT_EQ(answer, "200 OK " + std::to_string(before + 1) + ".png");
  Node* copy = world.doc2.getNode(before + 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->body(), std::string("\x89PNG\r\n\x1a\n\0\1", 10));
  EXPECT_EQ(copy->getAttr(Key::m), "image/png");
  EXPECT_EQ(copy->getAttr(Key::fname), "pic.png");
  EXPECT_EQ(int(copy->type), 2);

  // In turn: no target document, no source document, no such node in the source.
  for (const char* bad :
       {"/app/copyimg?dbid=99&srcdbid=1&srcnode=2", "/app/copyimg?dbid=2&srcdbid=99&srcnode=2",
        "/app/copyimg?dbid=2&srcdbid=1&srcnode=999"})
    EXPECT_EQ(world.wire(bad), "200 OK ERROR") << bad;
  // Still just the one copy: the failed requests must not leave an empty object behind.
  EXPECT_EQ(world.doc2.lastNodeId, before + 1);
}

// In the first row img/a.png is resolved against docs, then made relative to other, giving
// ../docs/img/a.png; "../" becomes "~./" and "*" is put in front. Absolute paths stay as they are.
// With the same or an unknown old document the path is not moved, but still gets its "*". The last
// row has no file prefix, so just its slashes and "../" change.
TEST_F(AppCommands, MendpathRewritesRelativeLinksBetweenDocumentFolders) {
  // Document 1 lives in <scratch>/docs, document 2 in <scratch>/other.
  struct Case {
    // The blank in a%2520b.png is encoded twice: reading the parameter leaves %20, and
    // mendLinkPath decodes that.
    const char* query;
    const char* answer;
  } cases[] = {
      {"dbid=2&olddbid=1&path=/file/img/a.png", "*/file/~./docs/img/a.png"},
      {"dbid=2&olddbid=1&path=/file/~./img/a.png", "*/file/~./img/a.png"},
      {"dbid=2&olddbid=1&path=file:///img/a%2520b.png", "*file:///~./docs/img/a b.png"},
      {"dbid=2&olddbid=1&path=/file/C:/x/a.png", "/file/C:/x/a.png"},
      {"dbid=2&olddbid=1&path=/file//home/u/a.png", "/file//home/u/a.png"},
      {"dbid=2&olddbid=2&path=/file/img/a.png", "*/file/img/a.png"},
      {"dbid=2&olddbid=99&path=/file/img/a.png", "*/file/img/a.png"},
      {"dbid=2&olddbid=1&path=C:\\x\\..\\a.png", "C:/x/~./a.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(world.wire(std::string("/app/mendpath?") + c.query), std::string("200 OK ") + c.answer)
        << c.query;

  // The new document never saved: the path stays absolute (the old folder's).
  const std::string absolute = world.wire("/app/mendpath?dbid=3&olddbid=1&path=/file/img/a.png");
  // An absolute result carries no "*", and the scratch path's own leading slash follows the one of
  // the prefix.
  EXPECT_EQ(absolute, "200 OK /file/" + world.scratch.path() + "/docs/img/a.png");
}

// How often `part` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moves on by one character, so overlapping matches count too: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(AppCommands, WebHistorySearchesAndPages) {
  world.settings->setInt("webHistorySearch", 100);
  // Five addresses at two per page give pages of 2, 2 and 1 rows.
  world.settings->setInt("webHistoryPerPage", 2);
  for (const char* url :
       {"http://a.org/", "http://b.org/foo", "http://c.org/", "http://d.org/", "http://e.org/"})
    ASSERT_TRUE(world.history->insert(url, url[7] == 'c'   ? "FOO and Bar"
                                           : url[7] == 'd' ? "Big Cat"
                                                           : "other"));

  // "searchfor=Foo" searches for "foo", in titles and addresses.
  const std::string foo = world.wire("/app/webhistory?dbid=1&searchfor=Foo");
  // The page repeats the search text in lower case, as it was handed to the store.
  EXPECT_NE(foo.find("value=\"foo\""), std::string::npos) << foo;
  EXPECT_NE(foo.find("http://b.org/foo"), std::string::npos);
  EXPECT_NE(foo.find("http://c.org/"), std::string::npos);
  EXPECT_EQ(occurrences(foo, "class=\"time\""), 2u) << foo;
  // The value is decoded once more: a plus sign left in it is a blank.
  const std::string cat = world.wire("/app/webhistory?dbid=1&searchfor=big%2Bcat");
  EXPECT_NE(cat.find("value=\"big cat\""), std::string::npos) << cat;
  EXPECT_NE(cat.find("http://d.org/"), std::string::npos);
  EXPECT_EQ(occurrences(cat, "class=\"time\""), 1u);

  // Without a search: "webHistoryPerPage" rows from "offset", every row on one page.
  std::string all;
  for (int offset : {0, 2, 4}) {
    const std::string page = world.wire("/app/webhistory?dbid=1&offset=" + std::to_string(offset));
    EXPECT_EQ(occurrences(page, "class=\"time\""), offset == 4 ? 1u : 2u) << page;
    // A link to the next page is expected at offsets 0 and 2 but not at 4, where the rows end. The
    // "&" keeps offset=2 from matching a longer number.
    EXPECT_EQ(page.find("offset=" + std::to_string(offset + 2) + "&") != std::string::npos, offset < 4)
        << page;
    all += page;
  }
  // Over the joined pages each address must appear exactly once, so paging neither skips nor
  // repeats a row. The closing quote makes the match cover the whole address.
  for (const char* url :
       {"http://a.org/", "http://b.org/foo", "http://c.org/", "http://d.org/", "http://e.org/"})
    EXPECT_EQ(occurrences(all, std::string("href=\"") + url + "\""), 1u) << url;
}

// A POST has its own, shorter list of names, so even "alive" fails there. The parameters come from
// the query and the markup or styles from the body, which is inserted unescaped.
TEST_F(AppCommands, PostsAnswerOnlyThePreviews) {
  EXPECT_EQ(world.wire("/app/alive", "POST"), "200 OK ERROR");
  HttpResponse style = world.answer("/app/stylepreview?stylename=.note", "POST", "p.note { color: red }");
  EXPECT_EQ(style.headers["content-type"], "text/html");
  EXPECT_NE(style.body.find("p.note { color: red }"), std::string::npos);
  EXPECT_NE(style.body.find("<p class=\"note\">"), std::string::npos) << style.body;
  EXPECT_NE(style.body.find("<!-- \n<h1>"), std::string::npos) << style.body;  // head hidden
  // Neither the name nor the styles contain an '@', so one found here would have been left over
  // from the template.
  EXPECT_EQ(style.body.find('@'), std::string::npos) << style.body;

  HttpResponse temp = world.answer("/app/temppreview?dbid=4", "POST", "<b>Inserted</b> <img src=\"15.png\">");
  // The base address makes the relative image 15.png resolve to /doc/4/0/15.png, in the document
  // the dialog belongs to.
  EXPECT_NE(temp.body.find("<base href=\"/doc/4/0/\">"), std::string::npos) << temp.body;
  EXPECT_NE(temp.body.find("<b>Inserted</b> <img src=\"15.png\">"), std::string::npos);
  // An empty template is valid input and still gives a page.
  HttpResponse empty = world.answer("/app/temppreview?dbid=4", "POST", "");
  EXPECT_EQ(empty.status, "200 OK");
  EXPECT_EQ(empty.body.find('@'), std::string::npos);
}

// The part before ':' decides the kind, so "a:hover" is treated as "a". Names compare
// case-sensitively: "P" is not the block tag "p" and falls through to the inline case, as does an
// empty name.
TEST(StylePreview, SectionsFollowTheKindOfSelector) {
  const std::vector<std::string> all = {"general", "no_inline", "no_block", "head", "table", "list", "img"};
  struct Case {
    const char* name;
    const char* tag;  // null: not set
    const char* inlineTag;
    const char* classId;
    // Sections expected inside comment delimiters; those not listed must have none.
    std::vector<std::string> hidden;
  } cases[] = {
      {".note", "p", "span", "class=\"note\"", {"head", "table", "list", "img"}},
      {"#top", "p", "span", "id=\"top\"", {"head", "table", "list", "img"}},
      {"blockquote", "blockquote", nullptr, nullptr, {"no_inline", "head", "table", "list", "img"}},
      {"h3", nullptr, nullptr, nullptr, {"general", "table", "list", "img"}},
      {"td", nullptr, nullptr, nullptr, {"general", "head", "list", "img"}},
      {"dd", nullptr, nullptr, nullptr, {"general", "head", "table", "img"}},
      {"img", nullptr, nullptr, nullptr, {"general", "head", "table", "list"}},
      {"a:hover", nullptr, "a", nullptr, {"no_block", "head", "table", "list", "img"}},
      {"P", nullptr, "P", nullptr, {"no_block", "head", "table", "list", "img"}},
      {"", nullptr, "", nullptr, {"no_block", "head", "table", "list", "img"}},
  };
  for (const auto& c : cases) {
    TemplateValues v = stylePreviewValues(c.name);
    // Gives null for a key that is not set, which EXPECT_STREQ tells apart from an empty string:
    // the empty name sets inline_tag to "", while "h3" does not set it. Counting first keeps
    // operator[] from adding the key.
    auto value = [&](const char* key) { return v.count(key) ? v[key].c_str() : nullptr; };
    EXPECT_STREQ(value("tag"), c.tag) << c.name;
    EXPECT_STREQ(value("inline_tag"), c.inlineTag) << c.name;
    EXPECT_STREQ(value("class_id"), c.classId) << c.name;
    // Goes through all sections, not just the hidden ones, so a section hidden by mistake fails as
    // well.
    for (const std::string& s : all) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), s) != c.hidden.end();
      // The opening delimiter is under "head-" and the closing one under "-head"; both must be
      // present or both absent, or the comment would swallow the rest of the page.
      EXPECT_EQ(v.count(s + "-") ? v[s + "-"] : "", hidden ? "<!-- " : "") << c.name << " " << s;
      EXPECT_EQ(v.count("-" + s) ? v["-" + s] : "", hidden ? " -->" : "") << c.name << " " << s;
    }
  }
}

}  // namespace
