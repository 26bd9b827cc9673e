#include "html/linkify.h"

#include <gtest/gtest.h>

namespace {

struct LinkifyCase {
  const char* name;
  const char* input;
  const char* expected;
};

const LinkifyCase linkifyCases[] = {
    {"web address ends at the blank", "see http://abc def", "see <a href=\"http://abc\">http://abc</a> def"},
    {"https address ends at the line end", "https://x.org/a?b=1&amp;c=2<BR>next",
     "<a href=\"https://x.org/a?b=1&amp;c=2\">https://x.org/a?b=1&amp;c=2</a><BR>next"},
    {"the word http alone stays", "http is a protocol", "http is a protocol"},
    {"http: without slashes stays", "http:x and httpx", "http:x and httpx"},
    {"too short for the prefix", "http:/", "http:/"},
    {"address at the very end", "go http://a", "go <a href=\"http://a\">http://a</a>"},
    {"ftp address in the second pass", "get ftp://host/f.zip now",
     "get <a href=\"ftp://host/f.zip\">ftp://host/f.zip</a> now"},
    {"file address", "file://a/b<BR>", "<a href=\"file://a/b\">file://a/b</a><BR>"},
    {"web and ftp in one text", "http://w x ftp://f",
     "<a href=\"http://w\">http://w</a> x <a href=\"ftp://f\">ftp://f</a>"},
    {"a quoted address runs to the quote, blanks included", "\"http://a b\" c",
     "\"<a href=\"http://a b\">http://a b</a>\" c"},
    {"two addresses in a row", "http://a http://b",
     "<a href=\"http://a\">http://a</a> <a href=\"http://b\">http://b</a>"},
    {"a letter f that starts nothing", "fff file:/ ftp:", "fff file:/ ftp:"},
};

TEST(Linkify, Table) {
  for (const auto& c : linkifyCases) EXPECT_EQ(linkifyText(c.input), c.expected) << c.name;
}

// A double quote inside an unquoted address would end the href early and let
// the rest of the address become attributes of the anchor.
TEST(Linkify, QuoteInsideAddressCannotLeaveTheHref) {
  EXPECT_EQ(linkifyText("http://x\"onmouseover=alert(1) y"),
            "<a href=\"http://x&quot;onmouseover=alert(1)\">http://x\"onmouseover=alert(1)</a> y");
}

// A web address whose path holds "file://" is linked once; the second pass
// must not put a link inside the first one.
TEST(Linkify, FileAddressInsideWebLinkIsNotLinkedAgain) {
  EXPECT_EQ(linkifyText("http://x/file://y z file://q"),
            "<a href=\"http://x/file://y\">http://x/file://y</a> z <a href=\"file://q\">file://q</a>");
}

TEST(Linkify, UrlSpanAt) {
  const std::string text = "a \"http://q r\" http://s t<BR>u";
  EXPECT_EQ(urlSpanAt(text, 3), text.find("\" http"));  // after a quote: to the next quote
  EXPECT_EQ(urlSpanAt(text, text.find("http://s")), text.find(" t<BR>"));
  EXPECT_EQ(urlSpanAt(text, text.find("t<BR>")), text.find("<BR>"));
  EXPECT_EQ(urlSpanAt(text, text.find("u")), text.size());
}

}  // namespace
