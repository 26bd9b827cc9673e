/*
 * Pins down the link target functions with tables of addresses and expected results: splitting and
 * converting file links, refusing script addresses, and what a paste fills into the two boxes. The
 * last test takes its expected values from Python instead. Every text goes through a scratch file
 * to one python3 run, and each answer line is compared by index with the line that ours builds
 * from findFirstLink, removeTags and ownPageNodePart. Both sides therefore have to write the same
 * line format, and a change to one needs the same change to the other.
 */
#include "ui/model/linktarget.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

namespace {

// Three steps deep, which is why /etc/hosts needs three "../" steps in the conversion table.
const wxString kFolder = "/home/u/docs";  // of the document /home/u/docs/notes.vesk

TEST(FileUrl, SplitsAtTheFirstAnchorMark) {
  struct Case {
    const char* url;
    bool ok;
    const char *prefix, *path, *suffix;
  } cases[] = {
      {"/file/pics/a.png", true, "/file/", "pics/a.png", ""},
      {"file:///../x.html::top", true, "file:///", "../x.html", "::top"},
      {"file:///a::b::c", true, "file:///", "a", "::b::c"},
      {"file:///a::", true, "file:///", "a::", ""},  // "::" needs text after it
      {"file:///a:::b", true, "file:///", "a", ":::b"},
      {"file:///::x", true, "file:///", "::x", ""},  // the path has at least one character
      {"file:///", false, "", "", ""},
      {"File:///a", false, "", "", ""},
      {"http://x/file/a", false, "", "", ""},
      {"/files/a", false, "", "", ""},
  };
  // For a refused address only the return value is checked; what p then holds is left open.
  for (const Case& c : cases) {
    FileUrlParts p;
    ASSERT_EQ(splitFileUrl(c.url, p), c.ok) << c.url;
    if (!c.ok) continue;
    EXPECT_EQ(p.prefix, c.prefix) << c.url;
    EXPECT_EQ(p.path, c.path) << c.url;
    EXPECT_EQ(p.suffix, c.suffix) << c.url;
  }
}

// Both prefixes end with their own slash, so an absolute path shows as one slash more:
// "/file//home/u/a/b.png" holds the path "/home/u/a/b.png", while "/file/img/b.png" holds the
// relative "img/b.png".
TEST(FileUrl, RelativeBoxTick) {
  struct Case {
    const char* url;
    bool relative;
  } cases[] = {
      {"/file//home/u/a/b.png", false},
      {"file:////home/u/a/b.html", false},  // absolute POSIX paths
      {"/file///srv/x.png", false},         // the server form
      {"/file/C:/a/b.png", false},
      {"file:///C:/a/b.html", false},  // drive paths
      {"/file/img/b.png", true},
      {"file:///../x.html", true},
      {"/file/a", true},  // one character
      {"file:///~./a.pdf", true},
      {"/file/", false},
      {"http://example.org/a", false},
      {"12", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isRelativeFileUrl(c.url), c.relative) << c.url;
}

TEST(FileUrl, ToggleBetweenAbsoluteAndRelative) {
  struct Case {
    const char* url;
    const char* relative;  // relativeFileUrl, "" for nothing
    const char* absolute;  // absoluteFileUrl, "" for nothing
  } cases[] = {
      {"/file//home/u/docs/pics/a.png", "/file/pics/a.png", ""},
      {"file:////home/u/x.html::top", "file:///../x.html::top", ""},
      {"file:////etc/hosts", "file:///../../../etc/hosts", ""},
      {"file:////home/u/docs/sub/", "file:///sub/", ""},
      {"file:////home/u/docs", "file:///.", ""},
      {"file:////home/u/./docs/../docs/b.txt", "file:///b.txt", ""},
      {"file:///../x.html::top", "", "file:////home/u/x.html::top"},  // the suffix survives
      {"file:///../x.html::a::b", "", "file:////home/u/x.html::a::b"},
      {"/file/pics/a.png", "", "/file//home/u/docs/pics/a.png"},
      {"/file/pics\\b.png", "", "/file//home/u/docs/pics/b.png"},
      {"file:///../../../../../x", "", "file:////x"},  // never above the root
      {"file:///./sub/", "", "file:////home/u/docs/sub/"},
      {"file:///C:/x.txt", "", ""},  // a drive path is never re-based
      {"http://example.org/a.html", "", ""},
      {"12", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relativeFileUrl(c.url, kFolder).value_or(""), c.relative) << c.url;
    EXPECT_EQ(absoluteFileUrl(c.url, kFolder).value_or(""), c.absolute) << c.url;
    // Nothing converts for a document that was never saved.
    EXPECT_FALSE(relativeFileUrl(c.url, "").has_value());
    // Runs for every row, so the addresses that do convert against kFolder are shown to depend on
    // the folder.
    EXPECT_FALSE(absoluteFileUrl(c.url, "").has_value());
  }
  // Both ways round trip.
  EXPECT_EQ(absoluteFileUrl(*relativeFileUrl("file:////home/x/y.pdf::p", kFolder), kFolder).value_or(""),
            "file:////home/x/y.pdf::p");
  // The root is the one folder whose path already ends in a slash, so joining must not add a
  // second one and relating must not lose the first letter of the rest.
  EXPECT_EQ(relativePosixPath("/a/b", "/"), "a/b");
  EXPECT_EQ(resolvePosixPath("a/b", "/"), "/a/b");
}

// The new flag wins over a file name that is present, and a file directly in the root gives "/"
// rather than the empty text, which would mean a document never saved.
TEST(FileUrl, DocumentFolder) {
  EXPECT_EQ(linkFolderOf("/home/u/docs/notes.vesk", false), "/home/u/docs");
  EXPECT_EQ(linkFolderOf("/notes.vesk", false), "/");
  EXPECT_EQ(linkFolderOf("/home/u/docs/notes.vesk", true), "");
  EXPECT_EQ(linkFolderOf("", false), "");
}

// Only addresses that run script are refused, however a browser would still
// read their scheme; every other link a user may want stays.
TEST(ClipboardLink, AcceptedAddresses) {
  // The refused rows hide the scheme in several ways: mixed case, leading blanks or control
  // characters, a tab or line end inside the word, and character references for a letter ("&#106;"
  // is j) or for the colon. The accepted rows guard the other side: "javascript" without a colon
  // has no scheme, and "data:" passes only when "image/" follows, in any case.
  struct Case {
    const char* address;
    bool accepted;
  } cases[] = {
      {"http://example.org/", true},
      {"HTTPS://example.org/", true},
      {"FiLe:///a.pdf", true},
      {"ftp://host/f", true},
      {"file:///../a.html", true},
      {"/file/pics/a.png", true},
      {"1234", true},
      {"mailto:a@b.example", true},
      {"#top", true},
      {"notes/a.html", true},
      {"../up.html", true},
      {"12a", true},
      {"javascript", true},  // a relative link of that name
      {"data:image/png;base64,iVBORw0KGgo=", true},
      {" DATA:Image/gif;base64,R0lGOD=", true},
      {"javascript:alert(1)", false},
      {" javascript:x", false},
      {"JavaScript:x", false},
      {"java\tscript:x", false},
      {"\n jav\rascript:x", false},
      {"\x01javascript:x", false},
      {"&#106;avascript:x", false},
      {"javascript&colon;x", false},
      {"javascript&#x3A;x", false},
      {"vbscript:x", false},
      {"VBScript:msgbox", false},
      {"data:text/html,<script>x</script>", false},
      {"Data:text/html;base64,PHNjcmlwdD4=", false},
      {"data:", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isAcceptedLinkAddress(c.address), c.accepted) << c.address;
}

TEST(ClipboardLink, WhatAPasteFills) {
  // Builds a clipboard with HTML and no plain text; an empty source stands for none. The box and
  // button fields keep their defaults until the loop below sets them.
  auto html = [](const char* fragment, const char* source = "") {
    ClipboardLinkInput in;
    in.hasHtml = true;
    in.fragment = fragment;
    in.sourceUrl = source;
    return in;
  };
  // Leaves hasHtml false, so the paste goes by the plain text alone.
  auto text = [](const char* t) {
    ClipboardLinkInput in;
    in.plainText = t;
    return in;
  };
  // Several rows form pairs that differ only in the button: the own-page source gives "42" with it
  // and nothing without it. Where the fragment is not UTF-8 its link is not used, so the button's
  // paste falls back to the source address.
  struct Case {
    const char* name;
    ClipboardLinkInput in;
    bool shown, fromButton;
    const char *url, *text;  // "-": the box stays as it is
  } cases[] = {
      {"two links, the first wins",
       html("<p><A HREF=\"http://a.example/\" class=x>Some <b>bold</b> text</a> and "
            "<a href=\"http://b.example/\">B</a>"),
       true, false, "http://a.example/", "Some bold text"},
      {"text box hidden", html("<a href=\"http://a.example/\">A</a>"), false, false, "http://a.example/",
       "-"},
      {"javascript refused", html("<a href=\"javascript:alert(1)\">x</a>"), true, false, "-", "-"},
      {"javascript refused, button", html("<a href=\"javascript:alert(1)\">x</a>", "http://src.example/"),
       true, true, "http://src.example/", "-"},
      {"own page, node part", html("<b>copied</b>", "http://localhost:20123/doc/3/1/42"), true, true, "42",
       "-"},
      {"own page without the button", html("<b>copied</b>", "http://localhost:20123/doc/3/1/42"), true, false,
       "-", "-"},
      {"source refused", html("<b>copied</b>", "javascript:void(0)"), true, true, "-", "-"},
      {"fragment not UTF-8", html("<a href=\"http://a.example/\">\xC3\x28</a>", "http://src.example/"), true,
       true, "http://src.example/", "-"},
      {"source not UTF-8", html("<b>x</b>", "http://src.example/\xFF"), true, true, "-", "-"},
      {"node link", html("<a href=\"17\">Seventeen</a>"), true, false, "17", "Seventeen"},
      {"served file link", html("<a href=\"/file/~./a.png\">pic</a>"), true, false, "/file/~./a.png", "pic"},
      {"mail link", html("<a href=\"mailto:x@y.example\">write</a>"), true, false, "mailto:x@y.example",
       "write"},
      {"anchor", html("<a href=\"#part2\">Part 2</a>"), true, false, "#part2", "Part 2"},
      {"relative link", html("<a href=\"notes/b.html\">b</a>"), true, false, "notes/b.html", "b"},
      {"script hidden by a tab", html("<a href=\"java&#9;script:alert(1)\">x</a>"), true, false, "-", "-"},
      {"web text in any case", text("HTTPS://example.org/x"), true, false, "HTTPS://example.org/x",
       "HTTPS://example.org/x"},
      {"web text, hidden text box", text("ftp://example.org/x"), false, false, "ftp://example.org/x", "-"},
      {"a plain word waits for the button", text("word"), true, false, "-", "-"},
      {"a plain word from the button", text("word"), true, true, "-", "word"},
      {"prefix alone is no address", text("http://"), true, true, "-", "http://"},
      {"nothing", text(""), true, true, "-", "-"},
  };
  // The reference is not const because the row's two flags are written into its input before the
  // call. Both box texts stay empty for the whole table; boxes that already hold text are tried
  // after the loop.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.in.textBoxShown = c.shown;
    c.in.fromButton = c.fromButton;
    ClipboardLinkFill fill = clipboardLinkFill(c.in);
    // An absent value becomes "-", the table's mark for a box left alone.
    EXPECT_EQ(fill.url.value_or("-"), wxString::FromUTF8(c.url));
    EXPECT_EQ(fill.text.value_or("-"), wxString::FromUTF8(c.text));
  }

  // With the plain text as well: the button's paste with HTML that has no
  // link puts the text into the text box, and the source only into an empty
  // address box.
  ClipboardLinkInput in = html("<i>x</i>", "http://src.example/");
  in.plainText = "x";
  in.textBoxShown = in.fromButton = true;
  in.urlBox = "kept";
  ClipboardLinkFill fill = clipboardLinkFill(in);
  EXPECT_EQ(fill.text.value_or("-"), "x");
  EXPECT_FALSE(fill.url.has_value());
  // An address text fills the text box only when it is empty.
  ClipboardLinkInput addr = text("http://example.org/");
  addr.textBoxShown = true;
  addr.textBox = "label";
  EXPECT_FALSE(clipboardLinkFill(addr).text.has_value());
}

// ---- the patterns against Python's regular expressions

std::string hex(const std::string& text) {
  std::string out;
  // Two hex digits and the terminating null that snprintf writes.
  char buffer[3];
  // The byte is read as unsigned so that 0xC3 prints as "c3"; a negative char would widen to
  // "ffffffc3" and be cut to "ff" by the buffer.
  for (unsigned char c : text) snprintf(buffer, sizeof buffer, "%02x", c), out += buffer;
  return out;
}

// Runs every text through Python's re with the three patterns and returns one
// line per text: "LINK HREF CONTENT" (hex UTF-8, or "-" for no match), the
// text without tags and the own-page node part.
std::vector<std::string> pythonAnswers(const std::vector<std::string>& texts) {
  ScratchFolder scratch("links");
  const std::string path = scratch.file("texts");
  {
    // The inner scope closes the stream, so the whole file is written before Python opens it.
    std::ofstream out(path, std::ios::binary);
    // A null byte ends each text because the texts themselves contain line ends. It also follows
    // the last one, so the script drops the final empty piece, and an empty text still counts as a
    // text.
    for (const std::string& t : texts) out << t << '\0';
  }
  // re.S lets "." match line ends, and re.A keeps \d and the case folding to ASCII, as the
  // byte-wise patterns do. The script prints "=" for an empty result, which keeps it apart from
  // "-" for no match.
  const char* script = R"py(
import re, sys
link = re.compile(r'<a +.*?href="(.+?)".*?>(.+?)</ *a *>', re.S | re.I | re.A)
tag = re.compile(r'<.+?>', re.S)
own = re.compile(r'http://localhost:\d+/doc/\d+/\d+/(.+)', re.S | re.A)
h = lambda s: s.encode().hex() or '='
for t in open(sys.argv[1], 'rb').read().decode().split('\0')[:-1]:
    m, o = link.search(t), own.search(t)
    print(h(m.group(1)) + ' ' + h(m.group(2)) if m else '- -', h(tag.sub('', t)), h(o.group(1)) if o else '-')
)py";
  std::string answer = runCommand({"python3", "-c", script, path}).out;
  std::vector<std::string> lines;
  std::istringstream in(answer);
  // Hex digits hold no line end, so each text yields exactly one line and the index of a line is
  // the index of its text.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes one text's results in the format of the Python script, field by field: the link's two
// parts, the text without tags, and the node part.
std::string ours(const std::string& t) {
  // Mirrors the script's h, including "=" for an empty text.
  auto h = [](const std::string& s) { return s.empty() ? std::string("=") : hex(s); };
  HtmlLink link;
  std::string out = findFirstLink(t, link) ? h(link.href) + " " + h(link.content) : "- -";
  out += " " + h(removeTags(t));
  auto node = ownPageNodePart(t);
  return out + " " + (node ? h(*node) : "-");
}

TEST(ClipboardLink, PatternsMatchAsPythonReDoes) {
  // Some rows turn on ".+?" needing one character. In the third, the quote right after the opening
  // one cannot end the address, so it becomes the address's first character, followed by x. In
  // "<>x>" the first ">" likewise belongs to the tag, and all four characters are removed.
  std::vector<std::string> texts = {
      "<a href=\"x\">y</a>",
      "<a name=\"top\">Top</a> <a href=\"http://b/\">B</a>",  // the match runs from the first <a
      "<a  href=\"\"x\" >c</ A >",
      "<a href=\"u\"></a>z</a>",  // content needs a character: up to the second closing tag
      "<a href=\"u\">text",       // no closing tag
      "<A\nhref=\"u\">x</a>",     // a line end is no blank
      "<a href=\"u\">line\nbreak</a>",
      "<>x> <b>bold</b> < unclosed",
      "<a title=\"Grüße\" href=\"/file/ä.png\">日本</a>",
      "see http://localhost:20001/doc/1/2/33#x and more",
      "http://localhost:/doc/1/2/3 http://localhost:9/doc/1/2/",
      "http://localhost:9/doc/1/2/",
      "",
  };
  // Random texts over the pieces the patterns care about.
  const char* pieces[] = {"<a ", "<A  ",  "<a",     "href=\"", "HREF=\"", "\"",
                          ">",   "</a>",  "</ A >", "< /a>",   "</a",     "<",
                          "x",   "é",     " ",      "\n",      "<b>",     "http://localhost:",
                          "12",  "/doc/", "/"};
  // The fixed seed gives the same texts on every run, so a failing text comes back. The remainder
  // is used instead of a library distribution, whose results may differ between standard
  // libraries.
  std::mt19937 random(23);
  for (int i = 0; i < 400; ++i) {
    std::string t;
    // Joins 0 to 13 pieces. Whole pieces are added, so the two bytes of "é" stay together and the
    // file remains valid UTF-8, which the script's decode needs.
    for (int n = random() % 14; n > 0; --n) t += pieces[random() % (sizeof pieces / sizeof *pieces)];
    texts.push_back(t);
  }
  std::vector<std::string> expected = pythonAnswers(texts);
  // Has to stop the test here, because the loop indexes expected by the position in texts; a
  // failed Python run leaves too few lines.
  ASSERT_EQ(expected.size(), texts.size()) << "python3 did not answer";
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(ours(texts[i]), expected[i]) << texts[i];
}

}  // namespace
