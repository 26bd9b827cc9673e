#include "core/strutil.h"

#include <gtest/gtest.h>

TEST(StrUtil, FindText) {
  struct Case {
    const char* text;
    const char* pattern;
    int start;
    bool caseSensitive;
    int expected;
  } cases[] = {{"Hello hello", "hello", 0, true, 6},
               {"Hello hello", "hello", 0, false, 0},
               {"Hello hello", "HELLO", 1, false, 6},
               {"abc", "", 0, false, -1},
               {"abc", "abcd", 0, false, -1},
               {"abc", "c", 3, true, -1},
               {"abc", "a", -5, true, 0},
               {"abc", "c", 2, false, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(findText(c.text, c.pattern, c.start, c.caseSensitive), c.expected)
        << c.text << "/" << c.pattern;
  EXPECT_EQ(findText(L"\u00C9t\u00E9", L"\u00E9T", 0, false), 0);  // case folded beyond ASCII
}

TEST(StrUtil, FindByte) {
  const char bytes[] = {'a', 0, '\xFF', 'b'};
  EXPECT_EQ(findByte(bytes, 4, 0xFF), 2);
  EXPECT_EQ(findByte(bytes, 4, 0), 1);
  EXPECT_EQ(findByte(bytes, 2, 'b'), -1);
}

TEST(StrUtil, SplitString) {
  struct Case {
    const char* text;
    std::vector<wxString> parts;
  } cases[] = {{",a,,b,", {"", "a", "", "b"}}, {"", {}}, {"a", {"a"}}, {",", {""}}, {"a,b", {"a", "b"}}};
  for (const Case& c : cases) {
    std::vector<wxString> out{"kept"};
    EXPECT_EQ(splitString(c.text, ',', out), int(c.parts.size())) << c.text;
    std::vector<wxString> expected{"kept"};  // parts are appended, never replace
    expected.insert(expected.end(), c.parts.begin(), c.parts.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(StrUtil, TextLinesEndAtEveryLineBreakForm) {
  struct Case {
    const char* text;
    std::vector<wxString> lines;
  } cases[] = {{"", {}},
               {"a", {"a"}},
               {"a\n", {"a"}},
               {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
               {"a\n\n", {"a", ""}},
               {"\r\r\n\n", {"", "", ""}},
               {"a\n\rb", {"a", "", "b"}}};
  for (const Case& c : cases) EXPECT_EQ(textLines(c.text), c.lines) << c.text;
}

// Only ASCII letters fold, the text's side only: the prefix is lower case.
TEST(StrUtil, StartsWithNoCase) {
  struct Case {
    const char* text;
    const char* prefix;
    bool starts;
  } cases[] = {{"FILE:///a", "file:", true},    {"File", "file:", false},
               {"<IMG src", "<img ", true},     {"x", "", true},
               {"\xC3\x89x", "ex", false},      {"abc", "ABC", false},
               {"Localhost", "localhost", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(startsWithNoCase(wxString::FromUTF8(c.text), c.prefix), c.starts) << c.text;
    EXPECT_EQ(startsWithNoCase(std::string_view(c.text), std::string_view(c.prefix)), c.starts) << c.text;
  }
}

TEST(StrUtil, HtmlEscapeAndTextAsHtml) {
  // Each case through the wide and the UTF-8 form, which must agree, both
  // appending after what the output already holds.
  struct Escape {
    const char* text;
    unsigned flags;
    const char* expected;
  } escapes[] = {
      {"<a href=\"x?a=1&b='2'\">", kEscapeAll, "&lt;a href=&quot;x?a=1&amp;b='2'&quot;&gt;"},
      {"größe € 日本 😀", kEscapeAll, "größe € 日本 😀"},
      {"", kEscapeAll, ""},
      {"&&", 0, "&amp;&amp;"},
      {"a\r\nb\n", kEscapeAll, "a\r\nb\n"},
      {"1 < 2 & \"q\" > 0", kEscapeAttribute, "1 < 2 &amp; &quot;q&quot; > 0"},
      {"a<b>&\"\r\nc\r", kEscapeElementText, "a&lt;b&gt;&amp;\"\nc"},
      {"a<b>&\r\nc", kEscapeElementText | kLineBreaks, "a&lt;b&gt;&amp;<br>c"},
      {"\n\n", kLineBreaks, "<br><br>"},
  };
  for (const Escape& c : escapes) {
    SCOPED_TRACE(c.text);
    std::string bytes = "kept ";
    appendHtmlEscaped(bytes, c.text, c.flags);
    EXPECT_EQ(bytes, std::string("kept ") + c.expected);
    wxString wide = "kept ";
    appendHtmlEscaped(wide, wxString::FromUTF8(c.text), c.flags);
    EXPECT_EQ(wide.utf8_string(), bytes);
    EXPECT_EQ(htmlEscape(wxString::FromUTF8(c.text), c.flags).utf8_string(), c.expected);
  }
  EXPECT_EQ(htmlEscape("\"<&>"), "&quot;&lt;&amp;&gt;") << "the default escapes everything";
  struct Case {
    std::string in, before, expected;
  } cases[] = {
      {"   ", "", "&nbsp; &nbsp;"},     {"", "", "<BR>"},   {"\r\n", "", "<BR>"}, {"a  b", "", "a &nbsp;b"},
      {"<&>\"", "", "&lt;&amp;&gt;\""}, {" x", "p", "p x"}, {"", "kept", "kept"}, {"l1\nl2", "", "l1<BR>l2"}};
  for (const Case& c : cases) {
    std::string out = c.before;
    appendTextAsHtml(c.in.data(), c.in.size(), out);
    EXPECT_EQ(out, c.expected) << "'" << c.in << "'";
  }
}

// The text-file page converts large files piece by piece: a cut anywhere,
// between two blanks or after a run of CRs, must not change the HTML.
TEST(StrUtil, TextAsHtmlInPiecesIsTheWholeText) {
  for (const std::string& text : {std::string("a  b   c\r\n  d <&> \n\n  "), std::string("\r\r  x"),
                                  std::string("\r\r"), std::string(" ")}) {
    std::string whole;
    appendTextAsHtml(text.data(), text.size(), whole);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      std::string out;
      TextAsHtmlWriter writer;
      writer.append(text.data(), cut, out);
      writer.append(text.data() + cut, text.size() - cut, out);
      writer.finish(out);
      EXPECT_EQ(out, whole) << "'" << text << "' cut at " << cut;
    }
  }
}

TEST(StrUtil, PathForms) {
  wxString p = "~./~./pics/a~.png~./";
  restoreParentPathMarker(p);
  EXPECT_EQ(p, "../../pics/a~.png../");
  std::string bytes = "~./~./pics/a~.png~./";
  restoreParentPathMarker(bytes);
  EXPECT_EQ(bytes, "../../pics/a~.png../");
  std::string text = "aaa";
  replaceAll(text, "a", "aa");  // scanning goes on after each replacement
  EXPECT_EQ(text, "aaaaaa");
  EXPECT_TRUE(isAbsolutePath("/home/u/a.png"));
  EXPECT_TRUE(isAbsolutePath("//server/share"));
  EXPECT_TRUE(isAbsolutePath("C:\\docs\\a.vesk"));
  EXPECT_TRUE(isAbsolutePath("c:"));
  EXPECT_FALSE(isAbsolutePath("pics/a.png"));
  EXPECT_FALSE(isAbsolutePath("~./a.png"));
  EXPECT_FALSE(isAbsolutePath(""));
  EXPECT_TRUE(isAbsolutePath(std::string("/a")));
  EXPECT_FALSE(isAbsolutePath(std::string("a")));
}

TEST(StrUtil, ClampToScreen) {
  struct Case {
    int x, y, ex, ey;
  } cases[] = {
      {100, 100, 100, 100}, {1910, 5, 0, 0}, {1909, 1069, 1909, 1069}, {5, 1070, 0, 0}, {-20, 3, -20, 3}};
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    clampToScreen(x, y, 1920, 1080);
    EXPECT_EQ(x, c.ex);
    EXPECT_EQ(y, c.ey);
  }
}
