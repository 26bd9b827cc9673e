/*
 * Serialises one small page body and compares the complete result, so an attribute or tag in the
 * wrong place fails as well as a wrong link. The tree mixes upper and lower case names and three
 * forms of relative address.
 */
#include "page/model/webpageserializer.h"

#include <gtest/gtest.h>

namespace {

DomTree element(const char* name, DomAttributeList attributes, std::vector<DomTree> children = {}) {
  DomTree t;
  t.type = DOM_ELEMENT_NODE;
  t.name = name;
  t.attributes = std::move(attributes);
  t.children = std::move(children);
  return t;
}

DomTree text(const char* value) {
  DomTree t;
  t.type = DOM_TEXT_NODE;
  t.value = wxString::FromUTF8(value);
  return t;
}

TEST(WebPageSerializer, LinksAreMadeAbsoluteAndEveryAttributeKept) {
  // The p has a "src" too, which must stay relative because only img and script have theirs
  // resolved.
  DomTree body = element(
      "BODY", {{"onLoad", "x()"}},
      {element("A", {{"HREF", "/about?a=1&b=2"}, {"_mark", "1"}}, {text("About <us>")}),
       element("IMG", {{"src", "pics/a.png"}, {"alt", "say \"hi\""}}),
       element("img", {{"src", "/file/a.png?dbid=3"}}), element("br", {}),
       element("script", {{"src", "//cdn.example.org/s.js"}}, {text("if (a < b) {}")}),
       element("a", {{"href", "https://other.org/"}}, {text("x")}), element("p", {{"src", "kept.png"}})});
  // Against this address "pics/a.png" resolves within "/news/", "/about" from the host, and
  // "//cdn.example.org/s.js" takes only the scheme. An address that is already absolute is
  // unchanged.
  EXPECT_EQ(domToWebPageHtml(body, "https://example.org/news/today.html"),
            "<body onload=\"x()\">"
            "<a href=\"https://example.org/about?a=1&amp;b=2\" _mark=\"1\">About &lt;us&gt;</a>"
            "<img src=\"https://example.org/news/pics/a.png\" alt=\"say &quot;hi&quot;\">"
            "<img src=\"https://example.org/file/a.png?dbid=3\"><br>"
            "<script src=\"https://cdn.example.org/s.js\">if (a < b) {}</script>"
            "<a href=\"https://other.org/\">x</a><p src=\"kept.png\"></p></body>");
}

}  // namespace
