/*
 * Checks the page edit functions by table: each test feeds fixed inputs to one group of functions
 * and compares the exact text they return. Whole strings are compared, so attribute order,
 * escaping and blanks in the built HTML count as results. The tests share no state and run in any
 * order. The address test alone starts another process: it sends its base and link pairs to one
 * Python run and matches the answers to the pairs by their order.
 */
#include "page/model/pageedit.h"

#include <gtest/gtest.h>

#include "testsupport/command.h"

namespace {

TEST(PageEdit, LinkCasesAndTheSurroundArguments) {
  EXPECT_EQ(linkCaseOf("true", ""), LinkCase::existing);
  EXPECT_EQ(linkCaseOf("", "word"), LinkCase::selection);
  EXPECT_EQ(linkCaseOf("", ""), LinkCase::none);
  // "word" begins with no address scheme, so the href is offered even in the selection case. Three
  // lines on, the existing case shows the opposite: the href "x" wins although the selection
  // itself is an address.
  EXPECT_EQ(offeredLinkAddress(LinkCase::selection, "word", "old"), "old");
  EXPECT_EQ(offeredLinkAddress(LinkCase::selection, "http://a.org/", ""), "http://a.org/");
  EXPECT_EQ(offeredLinkAddress(LinkCase::selection, "ftp://f/", ""), "ftp://f/");
  EXPECT_EQ(offeredLinkAddress(LinkCase::existing, "http://a.org/", "x"), "x");
  EXPECT_EQ(surroundWithArguments("http://a/", "top"),
            (std::vector<wxString>{"href=http://a/", "id=top", ""}));
  EXPECT_EQ(surroundWithArguments("http://a/", ""), (std::vector<wxString>{"href=http://a/", ""}));
  EXPECT_EQ(surroundWithArguments("", "top"), (std::vector<wxString>{"id=top", ""}));
  // There is no lone terminator here: the final empty string is added only after an address or id,
  // so a caller can test the list with empty().
  EXPECT_TRUE(surroundWithArguments("", "").empty());
}

TEST(PageEdit, NewLinksAreEscaped) {
  // Decoding touches the visible text and not the href: "%20" stays in the attribute and becomes a
  // blank in the content. A lone "%FF" is not valid UTF-8, so the content keeps the address
  // undecoded instead of losing it. When address and id are both given without a text, the address
  // is the content. A text by itself makes no element, as the last row shows.
  struct Case {
    const char *address, *id, *text, *html;
  } cases[] = {
      {"http://a.org/x%20y", "", "", "<a href=\"http://a.org/x%20y\">http://a.org/x y</a>"},
      {"", "top", "", "<a id=\"top\">top</a>"},
      {"12", "n", "Node <12>", "<a href=\"12\" id=\"n\">Node &lt;12&gt;</a>"},
      {"http://a.org/?a=1&b=\"2\"", "x\"><script>", "",
       "<a href=\"http://a.org/?a=1&amp;b=&quot;2&quot;\" id=\"x&quot;&gt;&lt;script&gt;\">"
       "http://a.org/?a=1&amp;b=&quot;2&quot;</a>"},
      {"http://a.org/%FF", "", "", "<a href=\"http://a.org/%FF\">http://a.org/%FF</a>"},
      {"", "", "text", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(newLinkHtml(c.address, c.id, c.text), c.html) << c.address;
}

TEST(PageEdit, ImageHtmlAndTheChangesOfAnEmbeddedImage) {
  EXPECT_EQ(alignIndexOf("LEFT"), 0);
  EXPECT_EQ(alignIndexOf("middle"), 3);
  EXPECT_EQ(alignIndexOf("baseline"), 4);
  EXPECT_EQ(alignNameOf(1), "right");
  EXPECT_EQ(alignNameOf(9), "bottom");
  wxString w, h;
  splitImageSize("20,30px", w, h);
  EXPECT_EQ(w + "|" + h, "20|30px");
  // w and h still hold "20" and "30px" from the call before, so this also shows that an empty size
  // clears both outputs instead of leaving old values.
  splitImageSize("", w, h);
  EXPECT_EQ(w + "|" + h, "|");
  // The second row has everything: the '.' of ".framed" is dropped and the '?' in the source
  // brings the name "_rel_". The third has a width but no height and so gets no style at all; its
  // source shows that a double quote cannot end the attribute and start another one.
  struct Case {
    ImageValues image;
    const char* html;
  } cases[] = {
      {{"12.png", "bottom", "", "", "", ""}, "<img src=\"12.png\" align=\"bottom\">"},
      {{"/file/a.png?dbid=3", "left", "20", "30", ".framed", "A \"quote\" & <b>"},
       "<img src=\"/file/a.png?dbid=3\" align=\"left\" class=\"framed\" name=\"_rel_\" "
       "alt=\"A &quot;quote&quot; &amp; &lt;b&gt;\" style=\"width:20;height:30;\">"},
      {{"x.png\" onerror=\"alert(1)", "top", "20", "", "a\"b", ""},
       "<img src=\"x.png&quot; onerror=&quot;alert(1)\" align=\"top\" class=\"a&quot;b\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(newImageHtml(c.image), c.html);
  using Changes = std::vector<std::pair<wxString, wxString>>;
  // "An <alt>" comes back unescaped, unlike in newImageHtml: the value is set as an attribute and
  // not parsed, so an escaped form would show up literally as "&lt;alt&gt;".
  EXPECT_EQ(embeddedImageChanges({"data:image/png;base64,AA", "bottom", "", "", "", "An <alt>"}),
            (Changes{{"align", "bottom"}, {"alt", "An <alt>"}}));
  // The style has no semicolon after the height here, while newImageHtml writes
  // "width:1;height:2;" for the same sizes. Both forms are compared exactly.
  EXPECT_EQ(embeddedImageChanges({"data:image/png;base64,AA", "left", "1", "2", "c", ""}),
            (Changes{{"align", "left"}, {"class", "c"}, {"style", "width:1;height:2"}}));
}

TEST(PageEdit, PastedTextAndTheSourceBlock) {
  // A CR LF pair gives one "<br>", since only the LF counts, and the LF at the end gives one of
  // its own.
  EXPECT_EQ(pastedTextHtml("a < b\r\nc & d\n"), "a &lt; b<br>c &amp; d<br>");
  // The address is escaped in both places it appears, the href and the link's text, while the
  // pasted HTML goes in as it is, so "<p>" stays a tag.
  EXPECT_EQ(sourceUrlBlockHtml("http://a.org/?x=1&y=\"2\"", "<p>x</p>"),
            "<div class=\"sourceUrl\"><a href=\"http://a.org/?x=1&amp;y=&quot;2&quot;\">"
            "http://a.org/?x=1&amp;y=&quot;2&quot;</a></div><p>x</p><br>");
  EXPECT_EQ(sourceUrlTextHtml("about:blank", "t<"), "about:blank<br><br>t&lt;");
}

// Python's urljoin is the oracle; the cases are those of RFC 3986 where it
// and the RFC agree, and the page view's own.
TEST(PageEdit, AbsoluteUrlAgreesWithPythonsUrljoin) {
  // The bases differ in what a link can be resolved against: a path with parameters and a query, a
  // node page on a port, an address with an empty host, and a host without any path.
  const char* bases[] = {"http://a/b/c/d;p?q", "http://localhost:20345/doc/3/1/5", "file:///home/u/page.html",
                         "https://example.org"};
  // Among the links are ones with more ".." than the base has folders ("../../../g"), dots that
  // are part of a name ("..g"), the empty link, and schemes that make the base irrelevant.
  const char* links[] = {"g",
                         "./g",
                         "g/",
                         "/g",
                         "//g",
                         "?y",
                         "g?y",
                         "#s",
                         "g#s",
                         "g?y#s",
                         ";x",
                         "g;x",
                         "",
                         ".",
                         "./",
                         "..",
                         "../",
                         "../g",
                         "../..",
                         "../../",
                         "../../g",
                         "../../../g",
                         "/./g",
                         "/../g",
                         "g.",
                         ".g",
                         "g..",
                         "..g",
                         "./../g",
                         "./g/.",
                         "g/./h",
                         "g/../h",
                         "12.png",
                         "/H/o.gif",
                         "http://x.org/a",
                         "https://x.org/../a",
                         "file:///tmp/a.txt",
                         "mailto:a@b.org",
                         "ftp://f.org/x"};
  // Each input line is base, tab, link, so no entry of the tables may hold a tab or line feed. The
  // input ends with a line feed, which makes the last piece of the split empty; "[:-1]" drops it,
  // as unpacking it into two values would raise an error. An empty link still has its tab and
  // gives a proper line.
  std::string script =
      "import sys\nfrom urllib.parse import urljoin\n"
      "for line in sys.stdin.read().split('\\n')[:-1]:\n"
      "  b, l = line.split('\\t')\n  print(urljoin(b, l))\n";
  std::string input;
  // Filled in the same loop as the input, so the nth pair belongs to the nth line Python prints.
  std::vector<std::pair<wxString, wxString>> cases;
  for (const char* base : bases)
    for (const char* link : links) {
      input += std::string(base) + "\t" + link + "\n";
      cases.emplace_back(base, link);
    }
  // All pairs go through one run, because starting Python for each would make the test slow. The
  // test needs python3, and a failed run ends it with Python's own error text.
  CommandResult python = runCommand({"python3", "-c", script}, input);
  ASSERT_EQ(python.exitCode, 0) << python.err;
  size_t at = 0;
  for (const auto& [base, link] : cases) {
    const size_t end = python.out.find('\n', at);
    // Ends the test when Python printed fewer lines than there are pairs. Going on would set `at`
    // to npos + 1, which is 0, and compare the remaining pairs with the first lines again.
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(absoluteUrl(base, link), wxString::FromUTF8(python.out.substr(at, end - at)))
        << base << " + " << link;
    at = end + 1;
  }
}

TEST(PageEdit, ArticleContainerIsUnwrappedOnlyWhenTheFragmentClosesIt) {
  // The container goes only when both ends fit. Blanks around the fragment and the case of the tag
  // are ignored, but text after the closing tag, a missing closing tag, another id or an element
  // other than a div leaves the HTML exactly as it was, outer blanks included.
  struct Case {
    const char *html, *result;
  } cases[] = {
      {"<div id=\"text\"><p>a</p></div>", "<p>a</p>"},
      {"  <DIV class=\"x\" id=\"editText\"><p>a</p></div>\n", "<p>a</p>"},
      {"<div id=\"text\"><p>a</p></div><p>tail</p>", "<div id=\"text\"><p>a</p></div><p>tail</p>"},
      {"<div id=\"text\"><p>a</p>", "<div id=\"text\"><p>a</p>"},
      {"<div id=text><p>a</p></div>", "<div id=text><p>a</p></div>"},  // an unquoted value ends the scan
      {"<div id=\"other\">a</div>", "<div id=\"other\">a</div>"},
      {"<p id=\"text\">a</div>", "<p id=\"text\">a</div>"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(unwrapArticleDiv(c.html), c.result) << c.html;
}

TEST(PageEdit, SingleImagesAndServedFileImages) {
  wxString src;
  EXPECT_TRUE(singleImageSource("<IMG alt=\"x\" src=\"http://a.org/p.png\" width=\"3\">", src));
  EXPECT_EQ(src, "http://a.org/p.png");
  // A line feed after the tag does not stop the match, and a blank inside the address is accepted.
  EXPECT_TRUE(singleImageSource("<img src=\"file:///home/u/a b.png\">\n", src));
  // Anything beside the tag must make this false, in front of it as well as behind: a caller that
  // took only the image would drop the rest of the paste.
  EXPECT_FALSE(singleImageSource("<img src=\"a.png\"><p>text that would be lost</p>", src));
  EXPECT_FALSE(singleImageSource("<p><img src=\"a.png\"></p>", src));
  EXPECT_FALSE(singleImageSource("<img alt=\"no source\">", src));
  // The path keeps its own leading '/', so "/file/" and "/home/u/a.png" meet with two slashes. The
  // other attributes stay untouched.
  EXPECT_EQ(
      servedFileImageHtml("<img src=\"file:///home/u/a.png\" alt=\"A\" width=\"3\">", "file:///home/u/a.png"),
      "<img src=\"/file//home/u/a.png\" alt=\"A\" width=\"3\">");
  EXPECT_EQ(servedFileImageHtml("<img src=\"file:///C:/x.png\">", "file:///C:/x.png"),
            "<img src=\"/file/C:/x.png\">");
}

TEST(PageEdit, DocumentPagesOfThisServer) {
  // The serial needs a '/' after it, so ".../doc/3" gives 0, and "/doc/" must follow the host
  // directly. 99999999999 is beyond the int32_t limit of 2147483647 and gives 0, not a wrapped
  // number that could name another document. With port 0 the port is not compared.
  struct Case {
    const char* address;
    uint16_t port;
    int32_t serial;
  } cases[] = {
      {"http://localhost:20345/doc/3/1/5", 20345, 3},
      {"http://127.0.0.1:20345/doc/12/7/5?x", 20345, 12},
      {"http://localhost:20345/doc/3/1/5", 0, 3},
      {"http://localhost:20346/doc/3/1/5", 20345, 0},  // another server
      {"http://localhost:20345/file/doc/3/", 20345, 0},
      {"http://localhost:20345/doc/x/1/5", 20345, 0},
      {"http://localhost:20345/doc/3", 20345, 0},
      {"http://localhost:20345/doc/99999999999/1/5", 20345, 0},
      {"https://localhost:20345/doc/3/1/5", 20345, 0},
      {"file:///home/u/notes.vesk", 20345, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(documentSerialOfLocalUrl(c.address, c.port), c.serial) << c.address;
}

TEST(PageEdit, SourceMarkers) {
  const std::string meta = "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">";
  // The third row is a round trip: the quote and '<' of the address are escaped in the marker and
  // come back as they were. A marker that is not at the start, or whose div is not closed at the
  // end, stays in the fragment and gives no address. Only a content-type meta tag is removed; one
  // with a name attribute remains.
  struct Case {
    std::string fragment, address, rest;
  } cases[] = {
      {meta + sourceMarkerFor("http://localhost:1/doc/3/1/5") + "<p>a</p></div>",
       "http://localhost:1/doc/3/1/5", "<p>a</p>"},
      // As WebKit writes it back: the container's style added, blanks after it.
      {meta + "<div style=\"color: rgb(0, 0, 0);\" "
              "data-quenvel-source=\"http://x/?a=1&amp;b=2\"><b>x</b></DIV>\n",
       "http://x/?a=1&b=2", "<b>x</b>"},
      {sourceMarkerFor("a\"b<c") + "x</div>", "a\"b<c", "x"},
      {"<p>a</p>" + sourceMarkerFor("http://x/") + "</div>", "",
       "<p>a</p>" + sourceMarkerFor("http://x/") + "</div>"},
      {sourceMarkerFor("http://x/") + "<p>not closed</p>", "",
       sourceMarkerFor("http://x/") + "<p>not closed</p>"},
      {"<META http-equiv=\"Content-Type\" content=\"text/html\"><b>x</b>", "", "<b>x</b>"},
      {"<meta name=\"x\"><b>x</b>", "", "<meta name=\"x\"><b>x</b>"},
      {"<div class=\"k\">x</div>", "", "<div class=\"k\">x</div>"},
  };
  for (Case& c : cases) {
    // takeSourceMarker changes its argument, so it works on a copy and the failure messages can
    // still show the original fragment.
    std::string fragment = c.fragment;
    EXPECT_EQ(takeSourceMarker(fragment), c.address) << c.fragment;
    EXPECT_EQ(fragment, c.rest) << c.fragment;
  }
}

TEST(PageEdit, PastedBitmapNamesAndTypes) {
  // The address is made of id and type in every row, whatever the file name. The setting decides
  // only for a name without an ending: "photo.gif" becomes "photo.gif.bmp" although the setting
  // says jpg. "photo.PNG" keeps its spelling while its type is lower case, and the dot of "photo."
  // is not doubled.
  struct Case {
    int32_t id;
    const char *name, *setting, *file, *type, *address;
    ClipboardImagePlan::Conversion conversion;
  } cases[] = {
      {5, "", "jpg,link", "clip-5.jpg", "jpg", "5.jpg", ClipboardImagePlan::toJpeg},
      {5, "", "", "clip-5.bmp", "bmp", "5.bmp", ClipboardImagePlan::keepBitmap},
      {5, "photo.gif", "jpg,import", "photo.gif.bmp", "bmp", "5.bmp", ClipboardImagePlan::keepBitmap},
      {6, "photo.PNG", "", "photo.PNG", "png", "6.png", ClipboardImagePlan::toPng},
      {7, "photo", "png,link", "photo.png", "png", "7.png", ClipboardImagePlan::toPng},
      {7, "photo.", "jpeg", "photo.jpeg", "jpeg", "7.jpeg", ClipboardImagePlan::toJpeg},
      {8, "x.bmp", "jpg", "x.bmp", "bmp", "8.bmp", ClipboardImagePlan::keepBitmap},
  };
  for (const Case& c : cases) {
    ClipboardImagePlan plan = clipboardImagePlan(c.id, c.name, c.setting);
    EXPECT_EQ(plan.fileName, c.file) << c.name;
    EXPECT_EQ(plan.type, c.type) << c.name;
    EXPECT_EQ(plan.address, c.address) << c.name;
    EXPECT_EQ(plan.conversion, c.conversion) << c.name;
  }
  EXPECT_EQ(clipboardImageTag("5.jpg"), "<img src=\"5.jpg\" align=\"bottom\">");
}

TEST(PageEdit, PreviewAddressesStoredImagesThroughTheDocument) {
  // Only the stored image gets the document's path; the web image keeps its address though it also
  // ends in "3.png". A rewritten tag comes out with "img" in lower case.
  EXPECT_EQ(previewImageSources("<p><IMG alt=\"A\" src=\"12.png\"> <img src=\"http://a.org/3.png\"></p>", 3),
            "<p><img alt=\"A\" src=\"/doc/3/1/12.png\"> <img src=\"http://a.org/3.png\"></p>");
  // A bare number without a file ending is not taken for a stored image.
  EXPECT_EQ(previewImageSources("<img src=\"12\">", 3), "<img src=\"12\">");
  EXPECT_EQ(previewImageSources("", 3), "");
}

}  // namespace
