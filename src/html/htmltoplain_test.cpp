#include "html/htmltoplain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string plain(std::string_view html, bool outliner = false) {
  HtmlToPlain converter(outliner);
  converter.parse(html);
  return converter.result;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct PlainCase {
  const char* html;
  const char* expected;
};

void expectAll(const std::vector<PlainCase>& cases, bool outliner) {
  for (const PlainCase& c : cases) EXPECT_EQ(plain(c.html, outliner), c.expected) << "html: " << c.html;
}

TEST(HtmlToPlain, RendersBlocksAndLines) {
  expectAll(
      {
          {"", ""},
          {"plain", "plain"},
          {"<p>a</p><p>b</p>", "a\nb"},
          {"<p>a</p>\n<p>b</p>", "a\n \nb"},
          {"<h1>Title</h1>text", "Title\ntext"},
          {"<pre>x</pre><h6>y</h6><dt>z</dt>", "x\ny\nz"},
          {"a<br>b", "a\nb"},
          {"a<br><br>b", "a\n\nb"},
          {"a<br><br><br>b", "a\n\n\nb"},
          {"a<br />b", "a\nb"},
          {"a<br/>b", "ab"},
          {"<P>a</P><BR>b", "ab"},
          {"<div>a</div><div>b</div>", "a\nb"},
          {"<div>a<div>b</div>c</div>", "a\nb\nc"},
          {"<hr><p>x</p>", "----------x"},
          {"a<hr>b", "a\n----------\nb"},
          // a rule leaves the line counted as empty, so a second one joins it
          {"<hr><hr>", "--------------------"},
          // a block start after text breaks the line even when nothing follows
          {"<p>a</p><p></p>", "a\n"},
          {"a\r\nb", "a\r b"},
          {"a\xC2\xA0&nbsp;b", "a  b"},
          {"&amp;lt; &#65;", "&lt; &#65;"},
          {"ab<i", "ab"},
          {"<p>ab</p><!-- x", "ab"},
          {"a<!-- note -->b", "ab"},
          {"a<!-- x > y -->b", "a y -->b"},
          {"<style>p { }</style>x", "p { }x"},
          // an owed break is written even before the first text
          {"<br>x", "\nx"},
      },
      false);
}

TEST(HtmlToPlain, RendersLists) {
  expectAll(
      {
          {"<ol><li>One</li><li>Two</li></ol><p>End</p>", "  1 One\n  2 Two\nEnd"},
          {"<ul><li>a<br>b</li></ul>", "  * a\n    b"},
          {"<li>loose</li>", "  * loose"},
          {"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", "  * a\n      * b\n  * c"},
          {"<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol>",
           "  1 a\n      1 b\n      2 c\n  2 d"},
          {"<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", "  1 a\n      * b\n  2 c"},
          // list items without end tags keep indenting
          {"<ul><li>a<li>b</ul>", "  * a\n      * b"},
          // an end tag pops the top level whatever it is, and nothing when none is open
          {"<ol><li>a</li></ul><li>b</li></ol>", "  1 a\n  * b"},
          {"</ul></li></ol>x", "\nx"},
          {"<ul><li>a</li></ul></ul></ol><ol><li>b</li></ol>", "  * a\n  1 b"},
          // a number stays on the line start, so an empty item runs into the next
          {"<ol><li></li><li>x</li></ol>", "  1   2 x"},
          {"<dl><dt>Term</dt><dd>Def<br>more</dd></dl>after", "Term\n    Def\n    more\nafter"},
          {"<blockquote>q<p>r</p></blockquote>s", "    q\n    r\ns"},
          {"<blockquote><blockquote>deep<br>x</blockquote></blockquote>", "        deep\n        x"},
      },
      false);
}

TEST(HtmlToPlain, WidensNumbersBeyondThreeDigits) {
  std::string html = "<ol>" + repeat("<li>i</li>", 999) + "<li>z</li></ol>";
  std::string text = plain(html);
  EXPECT_EQ(text.substr(0, 12), "  1 i\n  2 i\n");
  EXPECT_NE(text.find("\n 99 i\n100 i\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "\n999 i\n1000 z");
}

TEST(HtmlToPlain, RendersTables) {
  expectAll(
      {
          {"<table><tr><td>x</td><td>y</td></tr></table>", " | x | y |"},
          {"<table><tr><td>1</td></tr><tr><td>2</td></tr></table>after", " | 1 |\n | 2 |\nafter"},
          {"<p>a</p><table><tr><td>1</td></tr></table>", "a\n | 1 |"},
          {"<table><tr><th>Plant</th><th>Height</th></tr><tr><td>Fern</td><td>30</td></tr></table>",
           " | Plant | Height |\n | Fern | 30 |"},
          {"<tr></tr>", ""},
          {"a<td>b", "a | b"},
          {"<ul><li>a</li><li><table><tr><td>1</td></tr></table>z</li></ul>", "  * a\n  *  | 1 |\n    z"},
      },
      false);
}

// The outline page fixture: a node with a caption and a body, and a child
// node with its own caption and body.
const char* outlinePage =
    "<div class=\"_node_\">Caption<div class=\"_body_\">Body</div>"
    "<div class=\"_node_\">Child<div class=\"_body_\">Text</div></div></div>";

TEST(HtmlToPlain, RendersOutlinePages) {
  EXPECT_EQ(plain(outlinePage, true), "* Caption\n  Body\n  * Child\n    Text");
  EXPECT_EQ(plain(outlinePage, false), "Caption\nBody\nChild\nText");
  expectAll(
      {
          {"<div class=\"_node_\">A</div><div class=\"_node_\">B</div>", "* A\n* B"},
          {"<div id=\"n1\" class=\"_node_\">A</div>", "* A"},
          {"<div class=\"_node_ x\">A</div>", "A"},
          {"<div class = \"_node_\">A</div>", "A"},
          {"<div class=\"_node_\">A<div class=\"_body_\"><ul><li>x</li></ul><p>y</p></div></div>after",
           "* A\n    * x\n  y\nafter"},
          // plain divs inside a body leave the outline levels alone
          {"<div class=\"_node_\">A<div class=\"_body_\"><div>p</div><div>q</div></div>"
           "<div class=\"_node_\">B</div></div>",
           "* A\n  p\n  q\n  * B"},
          // a node without caption: its bullet stays on the line start
          {"<div class=\"_node_\"><div class=\"_body_\">B</div></div>", "* B"},
          // a stray end tag only lowers the div depth
          {"</div><div class=\"_node_\">A</div>x", "* A\nx"},
      },
      true);
}

// Deep nesting must stay linear in time and size: lines are indented by at
// most maxIndent columns, however many blocks are open.
TEST(HtmlToPlain, CapsIndentationOfDeepNesting) {
  std::string html = repeat("<blockquote>", 60) + "x<br>y";
  std::string text = plain(html);
  EXPECT_EQ(text, std::string(240, ' ') + "x\n" + std::string(HtmlToPlain::maxIndent, ' ') + "y");

  const std::string unclosed = repeat("<li>x", 200000);
  text = plain(unclosed);
  EXPECT_LT(text.size(), unclosed.size() * 60);
  EXPECT_EQ(text.substr(text.size() - 206), "\n" + std::string(HtmlToPlain::maxIndent, ' ') + "  * x");

  const std::string outline = repeat("<div class=\"_node_\">n<div class=\"_body_\">b", 50000);
  text = plain(outline, true);
  EXPECT_LT(text.size(), outline.size() * 10);
  text = plain(outline + repeat("</div>", 100000) + "<p>end", true);
  EXPECT_EQ(text.substr(text.size() - 4), "\nend");
}

TEST(HtmlToPlain, SurvivesMalformedInput) {
  using namespace std::string_literals;
  EXPECT_EQ(plain("a\0b<p\0>c"s), "a\0bc"s);
  EXPECT_EQ(plain("<!--" + std::string(4 << 20, 'x')), "");
  EXPECT_EQ(plain("<!--" + std::string(4 << 20, '-') + ">z"), "z");
  EXPECT_EQ(plain("<a title=\"" + std::string(1 << 20, 'q') + ">z"), "z");
  EXPECT_EQ(plain(repeat("</div>", 1000) + "x", true), "\nx");

  // Every prefix of a page, and random soup of the bytes that matter.
  const std::string page = std::string(outlinePage) +
                           "<ol><li>a &amp; b</li><li><table><tr><td>c</td></tr></table></li></ol>"
                           "<dl><dd>d<br>e</dd></dl><hr><img src=\"p.png\" /><p>f\xC2\xA0g</p>";
  for (size_t n = 0; n <= page.size(); ++n) {
    plain(std::string_view(page).substr(0, n), true);
    plain(std::string_view(page).substr(0, n), false);
  }
  const char alphabet[] =
      "<>/=\" &;\n\0\xC2\xA0"
      "ablitrdvpc_";
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
  for (int round = 0; round < 2000; ++round) {
    std::string soup(random() % 64, ' ');
    for (char& c : soup) c = alphabet[pick(random)];
    plain(soup, round % 2 == 0);
  }
}

}  // namespace
