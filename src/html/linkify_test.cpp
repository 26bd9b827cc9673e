#include "html/linkify.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>

#include "testsupport/command.h"
#include "core/utf8text.h"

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

// ---------------------------------------------------------------- link forms

TEST(LinkForms, NodeIdOfLink) {
  const std::pair<const char*, int32_t> cases[] = {
      {"45", 45},
      {"45.png", 45},
      {"", 0},
      {"a45", -1},
      {"4a5", -1},
      {".png", 0},
      {"http://localhost:20001/doc/3/1/45.html", 45},
      {"http://localhost:20001/doc/3/1/45", 45},
      {"http://localhost:20001/file/45.png", -1},      // a local address outside "/doc/"
      {"http://localhost:20001/file/doc/45.png", -1},  // a file in a folder named "doc"
      {"http://localhost:20001/doc/3/1/45#top", -1},
      {"2147483647", 2147483647},
      {"2147483648", -1},  // too large for an id: no node, never a wrapped number
      {"99999999999999999999.png", -1},
  };
  for (const auto& [link, id] : cases) EXPECT_EQ(nodeIdOfLink(link), id) << link;
}

TEST(LinkForms, IsKnownUrlScheme) {
  const std::tuple<const char*, int> cases[] = {
      {"http:", 4},   {"file:", 4}, {"https:", 5}, {"ftp:", 3}, {"xhttp:", 4},
      {"mailto:", 0}, {"HTTP:", 0}, {"tp:", 0},    {":", 0},    {"sftp:", 3},
  };
  for (const auto& [text, k] : cases) {
    std::string_view t = text;
    EXPECT_EQ(isKnownUrlScheme(t, t.find(':')), k) << text;
  }
}

TEST(LinkForms, ExtractUrl) {
  std::string_view text = "a http://x/y z\n\"http://q r\" s \"ftp://open\nend";
  EXPECT_EQ(extractUrl(text, 2), "http://x/y");
  EXPECT_EQ(extractUrl(text, text.find("http://q")), "http://q r");  // after a quote: to the next quote
  EXPECT_EQ(extractUrl(text, text.find("ftp://")), "ftp://open");    // no closing quote: to the line feed
  EXPECT_EQ(extractUrl("\"http://a b", 1), "http://a b");            // nor a line feed: to the end
  EXPECT_EQ(extractUrl("http://end", 0), "http://end");
}

TEST(LinkForms, TextToHtml) {
  const std::pair<const char*, const char*> cases[] = {
      {"a  b", "a &nbsp;b"},
      {" x", "&nbsp;x"},
      {"w   v", "w &nbsp; v"},
      {"see http://a.example/x y", "see <a href=\"http://a.example/x\">http://a.example/x</a> y"},
      {"end https://a", "end <a href=\"https://a\">https://a</a>"},
      {"say \"http://a b\" ok", "say \"<a href=\"http://a b\">http://a b</a>\" ok"},
      {"file:*top", "<a href=\"#top\">file:*top</a>"},
      {"get ftp://h/f.zip\nnext", "get <a href=\"ftp://h/f.zip\">ftp://h/f.zip</a><br>next"},
      {"word\n", "word<br>"},
      {"", ""},
      {"l1\r\nl2", "l1\r<br>l2"},
      {"a<b> & c", "a&lt;b&gt; &amp; c"},
      {"mailto:x time 10:30", "mailto:x time 10:30"},
      {"xhttp://a", "x<a href=\"http://a\">http://a</a>"},
      // The address is escaped in the attribute and in the text, so it can
      // neither leave the href nor add markup.
      {"http://x\"onmouseover=alert(1) z",
       "<a href=\"http://x&quot;onmouseover=alert(1)\">http://x&quot;onmouseover=alert(1)</a> z"},
      {"go http://a/?q=<b>&r=1",
       "go <a href=\"http://a/?q=&lt;b&gt;&amp;r=1\">http://a/?q=&lt;b&gt;&amp;r=1</a>"},
      {"file:*a\"b<i>", "<a href=\"#a&quot;b&lt;i&gt;\">file:*a&quot;b&lt;i&gt;</a>"},
  };
  for (const auto& [text, html] : cases) EXPECT_EQ(textToHtml(text), html) << text;
}

// The absolute-links flag is process-wide: each test sets it for its own scope.
class ExportFlag : public ::testing::Test {
 protected:
  ScopedGlobal<bool> flagSwap{exportLinksAbsolute, exportLinksAbsolute};
};

TEST_F(ExportFlag, FileLinksToAnchors) {
  const std::string folder = "/home/u/docs";
  struct Case {
    const char* link;
    bool absolute;
    const char* anchor;
  } cases[] = {
      {"/file/~./a.pdf", false, "<a href=\"../a.pdf\">../a.pdf</a>"},
      {"/file/~./a.pdf", true, "<a href=\"file:///home/u/a.pdf\">file:///home/u/a.pdf</a>"},
      {"file:///notes/a b.txt::p2", true,
       "<a href=\"file:///home/u/docs/notes/a%20b.txt::p2\">file:///home/u/docs/notes/a%20b.txt::p2</a>"},
      {"file:///notes/a b.txt", false, "<a href=\"notes/a%20b.txt\">notes/a%20b.txt</a>"},
      // Absolute paths whatever the flag: a drive path as written, a path from
      // the root as a standard file address.
      {"file:///C:/x/a.pdf", false, "<a href=\"file:///C:/x/a.pdf\">file:///C:/x/a.pdf</a>"},
      {"file:///C:/x/a.pdf", true, "<a href=\"file:///C:/x/a.pdf\">file:///C:/x/a.pdf</a>"},
      {"file:////srv/a.pdf", false, "<a href=\"file:///srv/a.pdf\">file:///srv/a.pdf</a>"},
      {"/file//srv/a.pdf", true, "<a href=\"file:///srv/a.pdf\">file:///srv/a.pdf</a>"},
      {"/file/a.pdf?dbid=3", false, "<a href=\"a.pdf\">a.pdf</a>"},  // the page server's query goes
      {"https://a.example/?x=1&y=\"2\"", true,
       "<a "
       "href=\"https://a.example/?x=1&amp;y=&quot;2&quot;\">https://a.example/?x=1&amp;y=&quot;2&quot;</a>"},
      {"javascript:alert('<x>')", true,
       "<a href=\"javascript:alert('&lt;x&gt;')\">javascript:alert('&lt;x&gt;')</a>"},
      {"/file/", true, "<a href=\"/file/\">/file/</a>"},  // no path: not a file link
      // A path stored with escapes names the decoded file (as the page
      // server reads it) and is encoded once; a "%" that begins no escape
      // is part of the name.
      {"/file/My%20Pics/a.png", false, "<a href=\"My%20Pics/a.png\">My%20Pics/a.png</a>"},
      {"/file/My%20Pics/a.png", true,
       "<a href=\"file:///home/u/docs/My%20Pics/a.png\">file:///home/u/docs/My%20Pics/a.png</a>"},
      {"file:////home/u/%C3%A9t%c3%a9 b.pdf", false,
       "<a href=\"file:///home/u/%C3%A9t%C3%A9%20b.pdf\">file:///home/u/%C3%A9t%C3%A9%20b.pdf</a>"},
      {"/file/100%.txt", false, "<a href=\"100%25.txt\">100%25.txt</a>"},
      {"/file/a%2.txt", false, "<a href=\"a%252.txt\">a%252.txt</a>"},
  };
  for (const Case& c : cases) {
    ScopedGlobal<bool> absolute{exportLinksAbsolute, c.absolute};
    EXPECT_EQ(fileLinksToAnchors(c.link, folder), c.anchor) << c.link << " absolute=" << c.absolute;
  }
}

TEST(LinkForms, PathToFileUrlForms) {
  EXPECT_EQ(pathToFileUrl("sub\\a.txt::p2", "C:\\docs"), "file:///C:/docs/sub/a.txt::p2");
  EXPECT_EQ(pathToFileUrl("../a.pdf", "/home/u/docs"), "file:///home/u/a.pdf");
  EXPECT_EQ(pathToFileUrl("/x/../../y.txt", "/home/u"), "file:///y.txt");
  EXPECT_EQ(pathToFileUrl("a.txt::p::q", "/d"), "file:///d/a.txt::p::q");  // the anchor from the first "::"
  EXPECT_EQ(pathToFileUrl("~", "/d"), "file://" + encodeUtf8(wxGetHomeDir()));
  EXPECT_EQ(pathToFileUrl("~./a", "/d"), "file:///d/~./a");  // the parent-folder form is no home folder
}

// Python's pathlib writes the file address of an absolute POSIX path; our
// address of the same path, given relative to a folder, must be the same.
TEST(LinkForms, PathToFileUrlMatchesPythonPathlib) {
  const std::string base = "/home/u/My Docs";
  const char* const paths[] = {
      "a.txt",
      "sub/a b.txt",
      "../up/größe ü.pdf",
      "/abs/x#y?.txt",
      "./a/./b/../c%d.txt",
      "~/notes.txt",
      "name:b;c=d&e+f,g'h(i)[j]@k!$.txt",  // ("a:b" would be a drive path)
      "tab\there",
      "/",
      "日本/語.html",
  };
  std::string script =
      "import os, pathlib, sys\n"
      "base = sys.argv[1]\n"
      "for p in sys.argv[2:]:\n"
      "    full = os.path.normpath(os.path.join(base, os.path.expanduser(p)))\n"
      "    print(pathlib.PurePosixPath(full).as_uri())\n";
  std::vector<std::string> command = {"python3", "-c", script, base};
  for (const char* p : paths) command.push_back(p);
  CommandResult python = runCommand(command);
  const std::string& out = python.out;
  ASSERT_EQ(python.exitCode, 0) << out << python.err;
  size_t start = 0;
  for (const char* p : paths) {
    size_t end = out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(pathToFileUrl(p, base), out.substr(start, end - start)) << p;
    start = end + 1;
  }
}

}  // namespace
