#include "html/htmlparser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records every handler call as one line: "S name [a=b|c=d]", "X ..." for a
// self-closed tag, "E name", "T text".
class RecordingParser : public HtmlParser {
 public:
  std::string log;

  void startTag(std::string_view name, const HtmlAttributes& attributes) override {
    tag("S", name, attributes);
  }
  void emptyTag(std::string_view name, const HtmlAttributes& attributes) override {
    tag("X", name, attributes);
  }
  void endTag(std::string_view name) override { log += "E " + std::string(name) + "\n"; }
  void text(std::string_view text) override { log += "T " + std::string(text) + "\n"; }

 private:
  void tag(const char* kind, std::string_view name, const HtmlAttributes& attributes) {
    log += kind;
    log += ' ';
    log += name;
    if (!attributes.empty()) {
      log += " [";
      for (size_t i = 0; i < attributes.size(); ++i)
        log += (i ? "|" : "") + attributes[i].first + "=" + attributes[i].second;
      log += "]";
    }
    log += "\n";
  }
};

std::string events(std::string_view html) {
  RecordingParser p;
  p.parse(html);
  return p.log;
}

struct TokenCase {
  const char* html;
  const char* expected;
};

TEST(HtmlParser, Tokenizes) {
  const TokenCase cases[] = {
      {"", ""},
      {"abc", "T abc\n"},
      {"a<b>c</b>d", "T a\nS b\nT c\nE b\nT d\n"},
      // end tags: the name is trimmed of spaces only
      {"</ p  >", "E p\n"},
      {"</p\t>", "E p\t\n"},
      {"</   >", "E  \n"},
      {"</>", "S /\n"},
      // start tags: the name ends at the first space
      {"<p  >", "S p\n"},
      {"<>", ""},
      {"< p>", ""},
      {"<br/>", "S br/\n"},
      {"<br />", "S br\n"},
      {"<img src=\"a\" />", "X img [src=a]\n"},
      {"<img src=\"a\"/>", "X img [src=a]\n"},
      {"<img src=\"a\"  /  >", "S img [src=a]\n"},
      {"<x //>", "X x\n"},
      {"<a href=\"x\" title=\"y\">", "S a [href=x|title=y]\n"},
      {"<DIV CLASS=\"k\">", "S DIV [CLASS=k]\n"},
      // tags and attributes may span lines
      {"<img\nsrc=\"a\">", "S img\nsrc=\"a\"\n"},
      {"<img src=\"a\"\n alt=\"b\">", "S img [src=a|alt=b]\n"},
      {"</p\n>", "E p\n\n"},
      // comments, scripts: no special treatment
      {"a<!-- c -->b", "T a\nS !--\nT b\n"},
      {"<!-- x > y -->", "S !--\nT  y -->\n"},
      {"<!-- a=\"1\" -->", "S !-- [a=1]\n"},
      {"<script>if (a<b) x();</script>", "S script\nT if (a\nS b)\n"},
      {"<!DOCTYPE html>", "S !DOCTYPE\n"},
      // white space between tags is text
      {"<p>\n</p>", "S p\nT  \nE p\n"},
      // unterminated tags drop the rest
      {"ab<i", "T ab\n"},
      {"ab<i>cd<", "T ab\nS i\nT cd\n"},
      {"<", ""},
      {"x>y", "T x>y\n"},
      // text cleaning
      {"a\nb\xC2\xA0"
       "c\r",
       "T a b c\r\n"},
      {"\xC2 \xC2", "T \xC2 \xC2\n"},
      {"&amp;lt; &#65; &nbsp;&quot;&gt;&lt; &AMP; &am &", "T &lt; &#65;  \">< &AMP; &am &\n"},
      {"&lt<p>", "T &lt\nS p\n"},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(events(c.html), c.expected) << "html: " << c.html;
}

TEST(HtmlParser, KeepsNulBytes) {
  using namespace std::string_literals;
  EXPECT_EQ(events("a\0b<p\0>\0"s), "T a\0b\nS p\0\nT \0\n"s);
}

TEST(HtmlParser, ParsesTagAttributes) {
  using Pairs = HtmlAttributes;
  const std::pair<const char*, Pairs> cases[] = {
      {"a=\"1\" b=\"2\"", {{"a", "1"}, {"b", "2"}}},
      {"a=\"1\"b=\"2\"", {{"a", "1"}, {"b", "2"}}},
      {"a=\"1\" a=\"2\"", {{"a", "1"}, {"a", "2"}}},
      {"a = \"1\"", {{"a ", "1"}}},
      {"\ta\t=\t\"v\"", {{"a\t", "v"}}},
      {"a=\"\"", {{"a", ""}}},
      {"a=\"x=y\"", {{"a", "x=y"}}},
      // text that is not name="value" goes into the next name
      {"a=1 b=\"2\"", {{"1 b", "2"}}},
      {"a='1' b=\"2\"", {{"'1' b", "2"}}},
      {"a=\"1\" junk b=\"2\"", {{"a", "1"}, {"junk b", "2"}}},
      {"checked a=\"1\"", {{"checked a", "1"}}},
      // a name needs one character, even a space
      {"  =\"x\"", {{" ", "x"}}},
      {"=\"x\"", {}},
      {"a==\"x\"", {}},
      // an unterminated value ends the list; a quote ends a value
      {"a=\"1\" b=\"2", {{"a", "1"}}},
      {"a=\"b c=\"d\"", {{"a", "b c="}}},
      {"", {}},
      {"/", {}},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(parseTagAttributes(text), expected) << "attributes: " << text;
}

TEST(HtmlParser, DecodesEntitiesInOnePass) {
  EXPECT_EQ(decodeHtmlEntities("&amp;lt;"), "&lt;");
  EXPECT_EQ(decodeHtmlEntities("&amp;amp;&&lt;"), "&amp;&<");
  EXPECT_EQ(decodeHtmlEntities("a\nb &#x41; &copy;"), "a\nb &#x41; &copy;");
  EXPECT_EQ(decodeHtmlEntities("&quot"), "&quot");
}

// Text runs are scanned many bytes at a time: every special sequence must be
// cleaned wherever it falls, at a block's last byte, split across two blocks
// or at the very end of the run. The reference is the rule written out byte
// by byte.
TEST(HtmlParser, CleansTextRunsAtEveryPosition) {
  auto reference = [](const std::string& run) {
    std::string out;
    for (size_t i = 0; i < run.size();) {
      if (run[i] == '\n') {
        out += ' ', ++i;
      } else if (run.compare(i, 2, "\xC2\xA0") == 0) {
        out += ' ', i += 2;
      } else if (run.compare(i, 5, "&amp;") == 0) {
        out += '&', i += 5;
      } else if (run.compare(i, 4, "&lt;") == 0) {
        out += '<', i += 4;
      } else {
        out += run[i++];
      }
    }
    return out;
  };
  const std::string specials[] = {"\n", "\xC2\xA0", "\xC2", "\xC3\xA9", "&amp;", "&lt;", "&", "\xA0"};
  for (const std::string& special : specials) {
    for (size_t before = 0; before <= 40; ++before) {
      for (size_t after : {size_t(0), size_t(1), size_t(15), size_t(17)}) {
        std::string run = std::string(before, 'a') + special + std::string(after, 'b') + special;
        std::string cleaned = reference(run);
        EXPECT_EQ(events(run), "T " + cleaned + "\n") << before << " " << after;
        EXPECT_EQ(events("<p>" + run + "</p>"), "S p\nT " + cleaned + "\nE p\n") << before << " " << after;
      }
    }
  }
  EXPECT_EQ(decodeHtmlEntities(std::string(20, 'x') + "&gt;\n"), std::string(20, 'x') + ">\n");
}

// parseTag reads a start tag from the byte after its "<"; the rest of the
// input after the tag is "|rest", so the returned position is checked too.
TEST(ParseTag, ReadsValuesWhole) {
  struct Case {
    const char* tag;
    const char* name;
    TagAttributes attributes;
  } cases[] = {
      {"p class='x y'>|rest", "p", {{"class", "x y"}}},
      {"a href=\"b>c\" title=t>|rest", "a", {{"href", "b>c"}, {"title", "t"}}},
      {"img src=45.png alt='a \"b\"'>|rest", "img", {{"alt", "a \"b\""}, {"src", "45.png"}}},
      {"input disabled type = checkbox>|rest", "input", {{"disabled", ""}, {"type", "checkbox"}}},
      {"br/>|rest", "br", {}},
      {"img src=\"1.png\"/>|rest", "img", {{"src", "1.png"}}},
      {"a href=x/y/>|rest", "a", {{"href", "x/y/"}}},  // a "/" belongs to an unquoted value
      {"p\tid=one\nclass=\"two\">|rest", "p", {{"class", "two"}, {"id", "one"}}},
      {"p a=1 a=2>|rest", "p", {{"a", "2"}}},  // a repeated name keeps its last value
      {"p =x>|rest", "p", {{"=x", ""}}},
      {"p a= >|rest", "p", {{"a", ""}}},
      {"p a=\"\">|rest", "p", {{"a", ""}}},
      {"b>|rest", "b", {}},
  };
  for (const Case& c : cases) {
    std::string_view text = c.tag;
    std::string name;
    TagAttributes attributes{{"stale", "x"}};
    const char* after = parseTag(text.data(), text.data() + text.size(), name, attributes);
    EXPECT_EQ(name, c.name) << c.tag;
    EXPECT_EQ(attributes, c.attributes) << c.tag;
    EXPECT_EQ(std::string_view(after), "|rest") << c.tag;
  }
}

TEST(ParseTag, InputEndingInsideTheTagEndsAtTheEnd) {
  const std::pair<const char*, TagAttributes> cases[] = {
      {"b", {}},
      {"p a='x>y", {{"a", "x>y"}}},
      {"p a=", {{"a", ""}}},
      {"p a", {{"a", ""}}},
      {"p a=\"", {{"a", ""}}},
  };
  for (const auto& [text, expected] : cases) {
    std::string_view t = text;
    std::string name;
    TagAttributes attributes;
    EXPECT_EQ(parseTag(t.data(), t.data() + t.size(), name, attributes), t.data() + t.size()) << text;
    EXPECT_EQ(attributes, expected) << text;
  }
}

}  // namespace
