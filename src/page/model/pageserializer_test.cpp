// The serialisers on small DOM trees shaped as the page gives them.
#include "page/model/pageserializer.h"

#include <gtest/gtest.h>

namespace {

// A text node is a leaf here: only type, name and value are set, while attributes and children
// keep their defaults.
DomTree text(const wxString& value) {
  DomTree t;
  t.type = DOM_TEXT_NODE;
  t.name = "#text";
  t.value = value;
  return t;
}

// Attributes and children are taken by value and moved in, so a tree is written as one nested
// expression and each parent owns its children outright. Names are given in capitals, as "P", to
// show that the output has them in lower case.
DomTree element(const wxString& name, DomAttributeList attributes = {}, std::vector<DomTree> children = {}) {
  DomTree t;
  t.type = DOM_ELEMENT_NODE;
  t.name = name;
  t.attributes = std::move(attributes);
  t.children = std::move(children);
  return t;
}

DomTree comment(const wxString& value) {
  DomTree t;
  // 8 is the DOM's node type for a comment; it differs from the element and text types, which is
  // what lets a serialiser tell such a node apart.
  t.type = 8;
  t.name = "#comment";
  t.value = value;
  return t;
}

// Both sides are compared as UTF-8 bytes, so the umlaut, euro and Japanese cases do not depend on
// the locale of the test run.
std::string utf8(const wxString& s) { return s.utf8_string(); }

// Each row is a whole tree with its exact output. Together the rows fix two sets of escapes: text
// turns '<' into "&lt;" and '>' into "&gt;", while an attribute value keeps both and turns the
// double quote into "&quot;"; '&' becomes "&amp;" in either place.
TEST(DomToHtml, ElementsAttributesAndTexts) {
  struct Case {
    const char* what;
    DomTree tree;
    const char* html;
  } cases[] = {
      {"text, br, text with entities", element("P", {}, {text("a<b"), element("BR"), text("c & d > e\nf")}),
       "<p>a&lt;b<br>c &amp; d &gt; e\nf</p>"},
      {"br keeps no attributes or children", element("BR", {{"class", "x"}}, {text("lost")}), "<br>"},
      {"underscore attributes left out, quotes and ampersands in values",
       element("DIV", {{"_moz", "1"}, {"title", "say \"hi\" & <go>"}, {"id", "d"}}),
       "<div title=\"say &quot;hi&quot; &amp; <go>\" id=\"d\"></div>"},
      {"image with a query keeps its path in _src",
       element("IMG", {{"src", "/file/a b.png?dbid=3"}, {"width", "20"}}),
       "<img _src=\"/file/a b.png\" width=\"20\">"},
      {"image without a query keeps src", element("IMG", {{"src", "/H/o.gif"}, {"alt", "o"}}, {}),
       "<img src=\"/H/o.gif\" alt=\"o\">"},
      // Only the document's own file form has its query rebuilt when the page
      // is shown: any other address keeps its query, or the image is lost.
      {"web image with a query keeps its whole src",
       element("IMG", {{"src", "/favicon.ico?v=1"}, {"width", "20"}}),
       "<img src=\"/favicon.ico?v=1\" width=\"20\">"},
      {"absolute web image with a query keeps its whole src",
       element("IMG", {{"src", "https://example.org/a.png?size=2&amp=x"}}),
       "<img src=\"https://example.org/a.png?size=2&amp;amp=x\">"},
      {"file image with another query keeps its whole src", element("IMG", {{"src", "/file/a.png?v=2"}}),
       "<img src=\"/file/a.png?v=2\">"},
      {"file image with the document query and more keeps its whole src",
       element("IMG", {{"src", "/file/a.png?dbid=3&v=2"}}), "<img src=\"/file/a.png?dbid=3&amp;v=2\">"},
      {"hr and input are empty",
       element("DIV", {}, {element("HR"), element("INPUT", {{"type", "checkbox"}})}),
       "<div><hr><input type=\"checkbox\"></div>"},
      {"comments are dropped", element("SPAN", {}, {comment("note"), text("x")}), "<span>x</span>"},
      {"style and script text stay as written",
       element("DIV", {},
               {element("STYLE", {}, {text("p > a { content: \"&\" }")}),
                element("SCRIPT", {}, {text("if (a < b && c) f();")})}),
       "<div><style>p > a { content: \"&\" }</style><script>if (a < b && c) f();</script></div>"},
      {"non-ASCII text unchanged", element("P", {}, {text(wxString::FromUTF8("äöü € 日本"))}),
       "<p>äöü € 日本</p>"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the row's
  // description says which one failed.
  for (const auto& c : cases) EXPECT_EQ(utf8(domToHtml(c.tree)), c.html) << c.what;
}

TEST(DomToHtml, StyleTextIsStableOverSaves) {
  // Each save serialises what the page parsed from the last save; the style
  // text must come out the same every time.
  DomTree page = element("DIV", {{"id", "text"}}, {element("STYLE", {}, {text("a>b{x:'&amp;'}")})});
  // The stored text is the content of the container, so the div's own tags are cut off before the
  // comparison.
  const wxString once = innerPart(domToHtml(page));
  // An HTML parser does not decode entities inside style, so the "&amp;" is five literal
  // characters. Were they escaped, the first save would write "&amp;amp;" and each later one would
  // lengthen it again.
  EXPECT_EQ(utf8(once), "<style>a>b{x:'&amp;'}</style>");
}

TEST(DomToPlainText, LinesAndBlanks) {
  // The first text holds a blank followed by a no-break space, which must come out as two blanks.
  // The link contributes its text once and its href not at all.
  DomTree page = element("DIV", {{"id", "text"}},
                         {text(wxString::FromUTF8("first \u00a0line")), element("BR"),
                          element("A", {{"href", "http://x.org"}}, {text("http://x.org")}), element("BR"),
                          element("BR"), text("a < b & c")});
  // Two br in a row leave an empty line between the link and the last text, and '<' and '&' stay
  // unescaped.
  EXPECT_EQ(utf8(domToPlainText(page)), "first  line\nhttp://x.org\n\na < b & c");
}

TEST(InnerPart, BetweenOuterTags) {
  // The first '>' ends the div's start tag and the last '<' begins its end tag, so the inner p
  // keeps both of its tags.
  EXPECT_EQ(utf8(innerPart("<div id=\"text\"><p>x</p></div>")), "<p>x</p>");
  // Here the first '>' stands directly before the last '<', which leaves an empty text and not the
  // whole input.
  EXPECT_EQ(utf8(innerPart("<div></div>")), "");
  EXPECT_EQ(utf8(innerPart("no tags")), "no tags");
}

}  // namespace
