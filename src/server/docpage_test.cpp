// The document pages built from a new in-memory document and the
// installation's page template, without a socket.
#include "server/docpage.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "core/folders.h"
#include "server/httpresponse.h"
#include "store/database.h"
#include "store/format.h"

namespace {

// Builds document pages straight through HttpResponse's build and send methods, with a fresh
// in-memory document for each fixture test, and compares the markup and headers that come out. A
// test sets properties and a body on node 2, gets the page from htmlPage or textPage and searches
// it for exact fragments. That path runs through nodePageFacts, the template values and
// fillNodePage, so handleDoc's choice of page kind and its kept pages stay out of play. Stored
// objects go through sendNodeBlob instead, and the address parser is tested without a document.
class DocPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document.initNew();
    page = document.getNode(2);
  }

  // The answer to a GET of `target`, built straight from the request.
  static HttpResponse answer(HttpRequest& request, const wxString& target) {
    request.method = "GET";
    request.url = target;
    request.classifyPath();
    // The response keeps this pointer and reads "webwin" through it while building, so the
    // caller's request must outlive the returned response.
    HttpResponse response(&request);
    return response;
  }

  std::string htmlPage(const wxString& query = "") {
    HttpRequest request;
    HttpResponse response = answer(request, "/doc/1/1/2" + query);
    // The serial shown comes from this argument, not from the address: data-dbid reads 5 although
    // the URL says 1.
    response.buildHtmlNodePage(page, 5, 1);
    return response.body;
  }

  std::string textPage() {
    HttpRequest request;
    HttpResponse response = answer(request, "/doc/1/1/2");
    response.buildTextNodePage(page, 5, 1);
    return response.body;
  }

  // fillNodePage appends "html/quenvelhtml.html" directly to dataFolder, so the path needs its
  // closing slash. With no readable template the page would be empty.
  ScopedGlobal<wxString> dataSwap{dataFolder, QUENVEL_BINARY_DIR "/Data/"};
  Database document{nullptr};
  Node* page = nullptr;
};

// Trailing text after the node's digits is ignored, so "1/2/7x" gives 7. "1/2/x" parses with node
// 0, which handleDoc then refuses because it requires a node above 0.
TEST(DocTarget, Parsing) {
  struct Case {
    const char* rest;
    bool ok;
    long serial, group, node;
  } cases[] = {
      {"1/2/7", true, 1, 2, 7},  {"1/2/7.png", true, 1, 2, 7}, {"1/2/7x", true, 1, 2, 7},
      {"1/2/x", true, 1, 2, 0},  {"1/2", false, 0, 0, 0},      {"1/2/7/8", false, 0, 0, 0},
      {"1/x/7", false, 0, 0, 0}, {"x/1/7", false, 0, 0, 0},    {"/1/7", false, 0, 0, 0},
      {"1/2/", false, 0, 0, 0},  {"", false, 0, 0, 0},         {"+1/2/7", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DocTarget target;
    ASSERT_EQ(parseDocTarget(c.rest, target), c.ok) << c.rest;
    // A refused address leaves the target unset, so the numbers in those rows are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(target.serial, c.serial) << c.rest;
    EXPECT_EQ(target.group, c.group) << c.rest;
    EXPECT_EQ(target.node, c.node) << c.rest;
  }
}

TEST_F(DocPageTest, HtmlPageCarriesTheProtocolElementsAndValues) {
  page->setBodyText("<p>Hello</p>");
  page->setAttr(Key::fc, "112233");
  const std::string html = htmlPage("?webwin=true");
  for (const char* id : {"cmd", "btnCmd", "param1", "param2", "param3", "param4", "param5", "_selection_",
                         "curFont", "curFontsize", "curColor", "curBgcolor"})
    EXPECT_NE(html.find("id=\"" + std::string(id) + "\""), std::string::npos) << id;
  // The template supplies the "#" and "pt" around the values, so an unset font size leaves a bare
  // "pt".
  EXPECT_NE(
      html.find("<div id=\"text\" style=\"font-family:;font-size:pt;color:#112233\"><p>Hello</p></div>"),
      std::string::npos);
  EXPECT_NE(html.find("id=\"textmodified\" value=\"...\""), std::string::npos);
  EXPECT_NE(html.find("id=\"outlinermode\" value=\"\""), std::string::npos);
  EXPECT_NE(html.find("data-dbid=\"5\" data-block=\"2\" data-group=\"1\" data-webwin=\"true\" "
                      "data-mime=\"text/html\" data-mode=\"view\" data-keepalive=\"0,0,0\""),
            std::string::npos);
  EXPECT_EQ(html.find('@'), std::string::npos) << "a template field was left over";
  EXPECT_EQ(html.find("_esc_"), std::string::npos);
  EXPECT_EQ(html.find("outliner.js"), std::string::npos);
  // The page's code lives in script files only.
  EXPECT_NE(html.find("<script type=\"text/javascript\" src=\"/H/quenvelhtml.js\"></script>"),
            std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_FALSE(std::regex_search(html, std::regex("\\son[a-z]+\\s*="))) << "no inline event handler";
}

TEST_F(DocPageTest, WebwinIsComparedExactly) {
  EXPECT_NE(htmlPage("?webwin=TRUE").find("data-webwin=\"false\""), std::string::npos);
  EXPECT_NE(htmlPage("?webwin").find("data-webwin=\"true\""), std::string::npos);  // no "=" reads "true"
}

// Captions, fonts and colours are text: markup in them must stay text.
TEST_F(DocPageTest, TextValuesAreEscaped) {
  page->setAttr(Key::cap, "a<b>&\"c");
  page->setAttr(Key::Fname, "x\" onmouseover=\"y");
  const std::string html = htmlPage();
  EXPECT_NE(html.find("<title>a&lt;b&gt;&amp;&quot;c</title>"), std::string::npos);
  EXPECT_NE(html.find("data-font=\"x&quot; onmouseover=&quot;y\""), std::string::npos);
  // Searched over the whole page, so a raw quote fails the test wherever the font is written, not
  // just in data-font.
  EXPECT_EQ(html.find("onmouseover=\"y"), std::string::npos);
}

// An empty body is decided before hoisting, so "H" without a body gets the starter markup in the
// article. With a body, "H" and "2" leave the article empty and move the body to the hidden store,
// while "X" shows it in place.
TEST_F(DocPageTest, OutlinerModes) {
  struct Case {
    const char* ol;
    const char* body;
    const char* text;   // the article container's content
    bool hoistedStore;  // the body sits in the hidden "_esc_" division
  } cases[] = {
      {"", "", "<br>", false},
      {"H", "", "*<br><div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">*</div>", false},
      {"N", "", "*<br><div class=\"_node_\"><img src=\"/H/o.gif\" class=\"_btn_\">*</div>", false},
      {"H", "<ul><li>x</li></ul>", "", true},
      {"2", "<ul><li>x</li></ul>", "", true},
      {"X", "<ul><li>x</li></ul>", "<ul><li>x</li></ul>", false},
  };
  for (const auto& c : cases) {
    page->setAttr(Key::ol, c.ol);
    // Kept bodies are found by bodyVersion, so the rows can share one node only because a new body
    // brings a new version.
    page->setBodyText(c.body);
    const std::string html = htmlPage();
    const std::string article = std::string(">") + c.text + "</div>";
    // No colour is set here, so the style ends in color:#" and ties the match to the start of the
    // article container. For a hoisted body the container must close at once.
    EXPECT_NE(html.find("color:#\"" + article), std::string::npos) << "ol=" << c.ol << " body=" << c.body;
    EXPECT_EQ(html.find("<div id=\"_esc_\" style=\"display:none\">" + std::string(c.body) + "</div>") !=
                  std::string::npos,
              c.hoistedStore)
        << "ol=" << c.ol;
    // The script and the help frame depend on a non-empty mode alone, so "X" has them too.
    const bool outliner = *c.ol != 0;
    EXPECT_EQ(html.find("src=\"/H/outliner.js\"") != std::string::npos, outliner) << "ol=" << c.ol;
    EXPECT_EQ(html.find("<iframe id=\"outlinerhelp\"") != std::string::npos, outliner) << "ol=" << c.ol;
    EXPECT_NE(html.find("id=\"outlinermode\" value=\"" + std::string(c.ol) + "\""), std::string::npos);
  }
}

TEST_F(DocPageTest, TextPageEscapesAndLinkifies) {
  page->setAttr(Key::m, "text/plain");
  page->setBodyText("a<b & c  d\nsee http://x.org/p now, ftp://f.org/z\nhttp is a protocol");
  const std::string html = textPage();
  // The second of two spaces becomes &nbsp;, a line feed becomes <BR>, the comma stays outside the
  // link, and "http" without "://" is not linked.
  EXPECT_NE(html.find(">a&lt;b &amp; c &nbsp;d<BR>see <a href=\"http://x.org/p\">http://x.org/p</a> now, "
                      "<a href=\"ftp://f.org/z\">ftp://f.org/z</a><BR>http is a protocol</div>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("id=\"textmodified\" value=\".\""), std::string::npos);
  EXPECT_NE(html.find("data-mime=\"text/plain\""), std::string::npos);
  page->setBodyText("");
  EXPECT_NE(textPage().find("color:#\"><BR></div>"), std::string::npos);
}

TEST_F(DocPageTest, StoredObjectAndItsConditionalAnswer) {
  Node* object = document.newObject("image/png");
  // The length is given because the data holds a NUL: 8 signature bytes, the NUL and "rest" make
  // 13, where a plain C string would stop at 8.
  object->setBodyBytes(std::string("\x89PNG\r\n\x1a\n\0rest", 13));
  object->setAttr(Key::s, "2026-03-03 09:05:07");

  HttpRequest first;
  HttpResponse full = answer(first, "/doc/1/1/4.png");
  full.sendNodeBlob(object);
  EXPECT_EQ(full.status, "200 OK");
  // sendNodeBlob clears body and hands over the shared bytes, so the size is read through
  // bodyBytes().
  EXPECT_EQ(full.bodyBytes().size(), 13u);
  EXPECT_EQ(full.headers["content-type"], "image/png");
  EXPECT_EQ(full.headers["content-length"], "13");
  EXPECT_EQ(full.headers["last-modified"], "Tue, 03 Mar 2026 09:05:07 GMT");
  EXPECT_EQ(full.headers.count("cache-control"), 0u);

  HttpRequest again;
  // A time equal to the object's own counts as not modified, and the answer is then given before
  // the body is read.
  again.headers["if-modified-since"] = "Tue, 03 Mar 2026 09:05:07 GMT";
  HttpResponse same = answer(again, "/doc/1/1/4");
  same.sendNodeBlob(object);
  EXPECT_EQ(same.status, "304 Not Modified");
  EXPECT_TRUE(same.bodyBytes().empty());
  EXPECT_EQ(same.headers["content-length"], "0");
  EXPECT_EQ(same.headers["content-type"], "image/png");

  object->setAttr(Key::s, "2026-03-03 09:05:08");  // the data was replaced
  HttpResponse changed = answer(again, "/doc/1/1/4");
  changed.sendNodeBlob(object);
  EXPECT_EQ(changed.status, "200 OK");

  // Without a readable time there is nothing to compare, so the condition in the request is
  // ignored and the full object is sent.
  object->setAttr(Key::s, "not a time");
  HttpResponse unknown = answer(again, "/doc/1/1/4");
  unknown.sendNodeBlob(object);
  EXPECT_EQ(unknown.status, "200 OK");
  EXPECT_EQ(unknown.headers.count("last-modified"), 0u);
}

}  // namespace
