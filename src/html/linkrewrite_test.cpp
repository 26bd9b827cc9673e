/*
 * Runs the link passes over tables of small HTML snippets and compares the rebuilt text byte for
 * byte with the expected text, along with what a pass reports beside it: the changed flag, the
 * pairs added to the object map, or the collected ids and asset paths. Documents held in memory
 * take the place of the store. Both table tests also hand each input and its actual output to an
 * oracle, which has Python's own HTML parser judge the pairs after the loop. Separate tests cover
 * cut-off tags, address conversion, how often a folder is asked for, and Base64 embedding.
 */
#include "html/linkrewrite.h"
#include "core/scopedglobal.h"

#include <optional>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "core/crypt.h"
#include "testsupport/command.h"
#include "html/linkify.h"
#include "testsupport/links.h"
#include "testsupport/scratchfolder.h"

namespace {

// Two lowercase hex digits for each byte, the high half first: "ö" in UTF-8, bytes C3 B6, becomes
// "c3b6". The result holds no space or line break, so any snippet fits into one field of a
// space-separated line.
std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The loop variable has to be unsigned: where char is signed, a byte such as C3 would be
  // negative and c >> 4 would index before the digits array.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Collects (input, output, attributes the rewrite may change) and has
// Python's html.parser compare each pair: nothing else may differ.
class HtmlParserOracle {
 public:
  // Each pair becomes one line of three fields separated by spaces. An empty `changed` list is
  // written as "-", which keeps the third field from vanishing. `changed` is a comma-separated
  // list without spaces, for instance "src,_src". Only text is collected here; nothing is compared
  // until check().
  void add(const std::string& input, const std::string& output, const std::string& changed) {
    lines += hexOf(input) + " " + hexOf(output) + " " + (changed.empty() ? "-" : changed) + "\n";
  }
  // Call once, after the last add(): all pairs go to a single Python run, which is cheaper than a
  // process for each case. A non-zero exit code fails the calling test, with both output streams
  // of the script in the message.
  void check() {
    ScratchFolder scratch("htmlcompare");
    scratch.write("pairs.txt", lines);
    // Reading the file back makes a failed or altered write show up as such, before Python gets to
    // see it. The assertion leaves only check(), not the test that called it.
    ASSERT_EQ(scratch.read("pairs.txt"), lines);
    CommandResult python = runCommand(
        {"python3", std::string(QUENVEL_SOURCE_DIR) + "/tests/htmlcompare.py", scratch.file("pairs.txt")});
    EXPECT_EQ(python.exitCode, 0) << python.out + python.err;
  }

 private:
  std::string lines;
};

// ---------------------------------------------------------------- between documents

enum Documents { Other, Same, ToNew };

// One run of the pass between documents. `changed` is the expected return value and is not the
// same as "output differs from input": requoting class='x y' alone gives false, while the
// localhost image address without a path gives true although its text comes back identical.
struct CopyCase {
  const char* name;
  // Sets the two flags of the in-memory copy: Same sets `same`, ToNew sets `destinationNew`, and
  // Other leaves both false, meaning a different destination that already has a file.
  Documents setup;
  const char* input;
  const char* output;
  bool changed;
  std::vector<std::pair<int32_t, int32_t>> newObjectPairs;  // appended to the object map
  const char* mayChange;                                    // attributes html.parser may see changed
};

// Source "/home/u/docs/sub" (objects 45 and 47), destination "/home/u/docs"
// (serial 9, new copies numbered from 112); the node map holds 45 -> 212 and
// 46 -> 213; the object map starts with 47 -> 300.
const CopyCase copyCases[] = {
    {"object image copied", Other, "<img src='45.png'>", "<img src=\"112.png\">", true, {{45, 112}}, "src"},
    {"one copy serves the paste",
     Other,
     "<img src=\"45.png\"><p><img alt=x src=45.png></p>",
     "<img src=\"112.png\"><p><img alt=\"x\" src=\"112.png\"></p>",
     true,
     {{45, 112}},
     "src"},
    {"object already in the map", Other, "<img src=\"47.jpg\">", "<img src=\"300.jpg\">", true, {}, "src"},
    {"missing object", Other, "<img src=\"46.png\">", "<img src=\"0\">", true, {}, "src"},
    {"object image by its page address",
     Other,
     "<img src=\"http://localhost:20001/doc/3/1/45.png\">",
     "<img src=\"112.png\">",
     true,
     {{45, 112}},
     "src"},
    {"node link mapped", Other, "<a href='45'>x</a>", "<a href=\"212\">x</a>", true, {}, "href"},
    {"node link without a copy", Other, "<a href='48'>x</a>", "<a href=\"0\">x</a>", true, {}, "href"},
    {"node link by its page address",
     Other,
     "<a href=\"http://localhost:20001/doc/3/1/46\">",
     "<a href=\"213\">",
     true,
     {},
     "href"},
    {"same document keeps node links, images and file links",
     Same,
     "<a href='45' class=x>a</a><img src='45.png' alt='a'><a href='/file/~./x/../y.pdf'>"
     "<img _src='/file/a.png' src='http://localhost:1/file/a.png?dbid=9'>",
     "<a class=\"x\" href=\"45\">a</a><img alt=\"a\" src=\"45.png\"><a href=\"/file/~./x/../y.pdf\">"
     "<img _src=\"/file/a.png\" src=\"http://localhost:1/file/a.png?dbid=9\">",
     false,
     {},
     ""},
    {"values read whole", Same, "<p class='x y'>t</p>", "<p class=\"x y\">t</p>", false, {}, ""},
    {"a quoted > stays in the value",
     Other,
     "<a title=\"x>y\" href=\"45\">",
     "<a href=\"212\" title=\"x>y\">",
     true,
     {},
     "href"},
    {"double quotes in a single-quoted value",
     Same,
     "<a title='say \"hi\"'>",
     "<a title=\"say &quot;hi&quot;\">",
     false,
     {},
     ""},
    {"unquoted values and bare names",
     Same,
     "<input disabled type = checkbox value=a&amp;b>",
     "<input disabled=\"\" type=\"checkbox\" value=\"a&amp;b\">",
     false,
     {},
     ""},
    {"self-closed tags",
     Other,
     "<br/><img src=\"45.png\" />",
     "<br><img src=\"112.png\">",
     true,
     {{45, 112}},
     "src"},
    {"relative file link re-based",
     Other,
     "<a href=\"/file/~./pics/a.png\">",
     "<a href=\"/file/pics/a.png\">",
     true,
     {},
     "href"},
    {"anchor suffix kept",
     Other,
     "<a href=\"file:///x.pdf::p2?dbid=3\">",
     "<a href=\"file:///sub/x.pdf::p2\">",
     true,
     {},
     "href"},
    {"encoded parent step",
     Other,
     "<a href=\"/file/%7E./%7E./t.txt\">",
     "<a href=\"/file/~./t.txt\">",
     true,
     {},
     "href"},
    {"relative link into a new document",
     ToNew,
     "<a href=\"file:///~./pics/a.png\">",
     "<a href=\"file:////home/u/docs/pics/a.png\">",
     true,
     {},
     "href"},
    {"absolute file links stay",
     Other,
     "<a href=\"/file//srv/a.pdf\"><a href=\"file:///C:/x.pdf\">",
     "<a href=\"/file//srv/a.pdf\"><a href=\"file:///C:/x.pdf\">",
     false,
     {},
     ""},
    {"file image re-based",
     Other,
     "<img _src=\"/file/~./pics/a.png?dbid=3\" name=\"f\" "
     "src=\"http://localhost:20001/file/~./pics/a.png?dbid=3\">",
     "<img _src=\"/file/pics/a.png\" name=\"f\" src=\"http://localhost:20001/file/~./pics/a.png?dbid=3\">",
     true,
     {},
     "_src"},
    {"file image into a new document",
     ToNew,
     "<img _src=\"file:///pics/a.png\" name=\"f\" src=\"http://localhost:20001/file/pics/a.png?dbid=3\">",
     "<img src=\"/file//home/u/docs/sub/pics/a.png\">",
     true,
     {},
     "_src,name,src"},
    {"local file image gets the document query",
     Other,
     "<img name=\"f\" src=\"http://localhost:20001/file/~./b%20c.png?dbid=3\">",
     "<img name=\"f\" src=\"/file/b c.png?dbid=9\">",
     true,
     {},
     "src"},
    {"local file image into a new document",
     ToNew,
     "<img name=\"f\" src=\"http://localhost:20001/file/b.png?dbid=3\">",
     "<img src=\"/file//home/u/docs/sub/b.png\">",
     true,
     {},
     "src,name"},
    {"local image address without a path gets no query",
     Other,
     "<img name=\"f\" src=\"http://localhost:20001/x\">",
     "<img name=\"f\" src=\"http://localhost:20001/x\">",
     true,
     {},
     ""},
    {"data-folder image is not re-based",
     Other,
     "<img src=\"http://localhost:20001/H/c.gif\">",
     "<img src=\"/H/c.gif\">",
     true,
     {},
     "src"},
    {"local file link",
     Other,
     "<a href=\"http://localhost:20001/file/a%20b.pdf\">",
     "<a href=\"/file/sub/a b.pdf\">",
     true,
     {},
     "href"},
    {"web links stay",
     Other,
     "<a href=\"https://a.example/?x=1&amp;y=2\">w</a>",
     "<a href=\"https://a.example/?x=1&amp;y=2\">w</a>",
     false,
     {},
     ""},
    {"comments, declarations, scripts and styles pass",
     Other,
     "<!DOCTYPE html><!-- <a href='45'> --><?pi x?><script type=text/javascript>if (a<b) s = \"<a "
     "href='45'>\";"
     "</script><STYLE>p>a{}</STYLE >",
     "<!DOCTYPE html><!-- <a href='45'> --><?pi x?><script type=\"text/javascript\">if (a<b) s = \"<a "
     "href='45'>\";"
     "</script><STYLE>p>a{}</STYLE >",
     false,
     {},
     ""},
    {"a < that begins no tag is text",
     Other,
     "a < b, 1<2, <3 & </p>",
     "a < b, 1<2, <3 & </p>",
     false,
     {},
     ""},
    {"multi-byte text and values",
     Other,
     "<p title='größe'>café</p>",
     "<p title=\"größe\">café</p>",
     false,
     {},
     ""},
};

// Each case is checked in four ways: rebuilt text, return value, pairs appended to the object map,
// and the objects actually copied. The folders give the re-based paths: "~." is a step to the
// parent, so "/file/~./pics/a.png" read from /home/u/docs/sub is /home/u/docs/pics/a.png, which
// seen from /home/u/docs is "/file/pics/a.png".
TEST(RewriteBetweenDocuments, Table) {
  HtmlParserOracle oracle;
  for (const CopyCase& c : copyCases) {
    SCOPED_TRACE(c.name);
    // The copy and both maps are built anew for each case, so the numbering of new objects starts
    // at 112 again and no pair from an earlier case can satisfy a later one.
    MemoryLinkCopy copy;
    copy.same = c.setup == Same;
    copy.destinationNew = c.setup == ToNew;
    // Node 46 is left out here although the node map has it. That separates the two lookups: a
    // link to 46 becomes 213, while an image of 46 finds no object to copy and becomes "0".
    copy.sourceObjects = {{45, "png bytes"}, {47, "jpeg bytes"}};
    IdMap nodeMap, objectMap;
    nodeMap.add(45, 212);
    nodeMap.add(46, 213);
    // An object copied before this pass: an image of 47 must become 300 without another copy being
    // made. This pair is also the first entry of the map, which the check of added pairs below
    // skips.
    objectMap.add(47, 300);
    // The output string starts with content, so a pass that appended to `out` instead of replacing
    // it would fail every case.
    std::string input = c.input, out = "stale";
    bool changed = rewriteLinksBetweenDocuments(input.data(), input.data() + input.size(), nodeMap, objectMap,
                                                copy, out);
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(changed, c.changed);
    // Skips the seeded pair 47 -> 300; what follows was appended by the pass, in order. The + 1 is
    // valid only because that pair was added above.
    std::vector<std::pair<int32_t, int32_t>> added(objectMap.pairs().begin() + 1, objectMap.pairs().end());
    EXPECT_EQ(added, c.newObjectPairs);
    std::vector<MemoryLinkCopy::Copied> expectedCopies;
    // The type can be fixed because the cases that copy an object all name it "45.png". Comparing
    // the list also catches a second copy of the same object, as in the case with two images of
    // 45.
    for (auto [from, to] : c.newObjectPairs) expectedCopies.push_back({from, to, "image/png"});
    EXPECT_EQ(copy.copied, expectedCopies);
    // The oracle gets the text the pass really produced, not the expected text, so it judges
    // independently of the table.
    oracle.add(c.input, out, c.mayChange);
  }
  oracle.check();
}

// A tag cut off by the end of the input is still rebuilt as a whole tag: "a<b" gains its ">", and
// the open single-quoted value runs to the end and is closed with a double quote. In "a<" no
// letter follows, so it stays text and nothing is added.
TEST(RewriteBetweenDocuments, UnterminatedTagIsClosed) {
  MemoryLinkCopy copy;
  IdMap nodeMap, objectMap;
  std::string out;
  for (auto [in, expected] :
       {std::pair{"a<b", "a<b>"}, {"a<", "a<"}, {"x<p title='open", "x<p title=\"open\">"}}) {
    std::string input = in;
    rewriteLinksBetweenDocuments(input.data(), input.data() + input.size(), nodeMap, objectMap, copy, out);
    EXPECT_EQ(out, expected) << in;
  }
}

// Calls the address conversion directly, without HTML around it. With a destination that has a
// file, "/file/~./a.png" becomes "/file/a.png"; with a new one, "/file/a.png" becomes the absolute
// "/file//home/u/docs/sub/a.png" and the flag is set.
TEST(RewriteBetweenDocuments, LocalUrlToStoredPath) {
  MemoryLinkCopy copy;
  struct Case {
    const char* url;
    Documents setup;
    const char* stored;
    bool keptAbsolute;
  } cases[] = {
      {"http://localhost:20001/file/~./a.png?dbid=3", Other, "/file/a.png", false},
      {"http://localhost:20001/file/a.png", ToNew, "/file//home/u/docs/sub/a.png", true},
      {"http://localhost:20001/file/~./a.png", Same, "/file/~./a.png", false},
      {"http://localhost:20001/file//srv/x%20y.pdf", Other, "/file//srv/x y.pdf", false},
      {"http://localhost:20001/appdata/icons/a.png", Other, "/appdata/icons/a.png", false},
      {"http://localhost:20001/", Other, "http://localhost:20001/", false},  // no segment and path
      {"http://localhost:x/file/a", Other, "http://localhost:x/file/a", false},
      {"http://localhost:2x/file/a%2B%20b.png", Other, "http://localhost:2x/file/a%2B%20b.png",
       false},  // not a stored form: not decoded either
      {"http://localhost:20001/file/%FF.png", Other, "/file/sub/%FF.png",
       false},  // not UTF-8: kept, not emptied
  };
  for (const Case& c : cases) {
    // One copy object serves all cases, so both flags are assigned each time; otherwise the ToNew
    // of the second case would still hold in the third.
    copy.same = c.setup == Same;
    copy.destinationNew = c.setup == ToNew;
    // Starts as the opposite of the expected value, so the check passes only when the function
    // writes the flag itself, also for addresses it hands back untouched.
    bool kept = !c.keptAbsolute;
    EXPECT_EQ(localUrlToStoredPath(c.url, copy, kept), c.stored) << c.url;
    EXPECT_EQ(kept, c.keptAbsolute) << c.url;
  }
}

// The source folder must be fetched once for a pass, not once for each link. Three relative links
// would give a count of 3 if it were fetched for each of them.
TEST(RewriteBetweenDocuments, FoldersAreAskedOncePerPass) {
  struct CountingCopy : MemoryLinkCopy {
    // Mutable because sourceFolder() is const in the interface and still has to count its calls.
    mutable int asked = 0;
    std::string sourceFolder() const override { return ++asked, source; }
  } copy;
  IdMap nodeMap, objectMap;
  std::string input = "<a href=\"/file/a\"><a href=\"/file/b\"><a href=\"/file/c\">", out;
  rewriteLinksBetweenDocuments(input.data(), input.data() + input.size(), nodeMap, objectMap, copy, out);
  EXPECT_EQ(copy.asked, 1);
  // Shows that the folder fetched once was applied to all three links: "a" in docs/sub is "sub/a"
  // seen from docs.
  EXPECT_EQ(out, "<a href=\"/file/sub/a\"><a href=\"/file/sub/b\"><a href=\"/file/sub/c\">");
}

// ---------------------------------------------------------------- export

class RewriteForExport : public ::testing::Test {
 protected:
  // Two stored objects: 45 is an image, 46 a PDF. Id 44 is absent on purpose, and the cases use it
  // for an image whose object is missing.
  void SetUp() override {
    document.objects = {{45, {"image/png", "\x89PNG\r\n\x1a\n..."}}, {46, {"application/pdf", "%PDF"}}};
  }
  // Appends to the fixture's `imageIds` and `assetPaths` without clearing them, so a test that
  // calls it repeatedly has to clear both in between.
  std::string exported(const std::string& html, const std::optional<std::string>& folder) {
    return rewriteLinksForExport(html.data(), html.data() + html.size(), folder, document, imageIds,
                                 assetPaths);
  }
  // The absolute-links flag is process-wide: each test sets it for its own scope.
  ScopedGlobal<bool> flagSwap{exportLinksAbsolute, exportLinksAbsolute};
  MemoryLinkExport document;
  std::vector<int32_t> imageIds;
  std::vector<std::string> assetPaths;
};

// One run of the export pass. The two lists are expected in the order first met and without
// repeats: two images of 45 give {45}.
struct ExportCase {
  const char* name;
  const char* input;
  bool absolute;
  const char* folder;  // null: embed
  const char* output;
  std::vector<int32_t> imageIds;
  std::vector<std::string> assetPaths;
  // Lists "_src" beside "src" for file images, because the export drops `_src` and puts the
  // resulting address into `src`.
  const char* mayChange;
};

const ExportCase exportCases[] = {
    {"object image into the folder",
     "<img src='45.png'><img src=\"45.png\">",
     true,
     "images",
     "<img src=\"images/45.png\"><img src=\"images/45.png\">",
     {45},
     {},
     "src"},
    {"the writer's name: id and the type's extension",
     "<img src=\"45.gif\"><img src=\"46.x\">",
     true,
     "my images",
     "<img src=\"my%20images/45.png\"><img src=\"my%20images/46.\">",
     {45, 46},
     {},
     "src"},
    {"missing object stays", "<img src=\"44.png\">", true, "images", "<img src=\"44.png\">", {}, {}, ""},
    {"collapsed-node picture exported open",
     "<img src=\"/H/c.gif\"><img src=\"/H/c.gif\">",
     true,
     "images",
     "<img src=\"images/html/e.gif\"><img src=\"images/html/e.gif\">",
     {},
     {"html/e.gif"},
     "src"},
    {"data-folder image",
     "<img src=\"/appdata/icons/a%20b.png\">",
     true,
     "images",
     "<img src=\"images/icons/a%20b.png\">",
     {},
     {"icons/a b.png"},
     "src"},
    {"data-folder image, embed mode",
     "<img src=\"/H/e.gif\">",
     true,
     nullptr,
     "<img src=\"html/e.gif\">",
     {},
     {"html/e.gif"},
     "src"},
    {"the user's own files of the data folder stay where they are",
     "<img src=\"/appdata/Settings.sql\"><img src=\"/appdata/settings.ini\"><img src=\"/appdata/LOG.txt\">"
     "<img src=\"/appdata/WebHistory.sql\"><img src=\"/appdata/WebProfile/cookies.db\">"
     "<img src=\"/appdata/html\"><img src=\"/appdata/html/\"><img src=\"/appdata/./Settings.sql\">"
     "<img src=\"/appdata/%53ettings.sql\"><img src=\"/appdata/HTML/x.css\">",
     true,
     "images",
     "<img src=\"/appdata/Settings.sql\"><img src=\"/appdata/settings.ini\"><img src=\"/appdata/LOG.txt\">"
     "<img src=\"/appdata/WebHistory.sql\"><img src=\"/appdata/WebProfile/cookies.db\">"
     "<img src=\"/appdata/html\"><img src=\"/appdata/html/\"><img src=\"/appdata/./Settings.sql\">"
     "<img src=\"/appdata/%53ettings.sql\"><img src=\"/appdata/HTML/x.css\">",
     {},
     {},
     ""},
    {"the page template's files by either address",
     "<img src=\"/appdata/html/o.gif\"><img src=\"/H/quenvelhtml.css\">",
     true,
     nullptr,
     "<img src=\"html/o.gif\"><img src=\"html/quenvelhtml.css\">",
     {},
     {"html/o.gif", "html/quenvelhtml.css"},
     "src"},
    {"assets never leave the data folder",
     "<img src=\"/H/../settings.ini\"><img src=\"/H/%2e%2e/x\"><img src=\"/appdata//etc/passwd\">"
     "<img src=\"/appdata/a/..\"><img src=\"/appdata/\">",
     true,
     "images",
     "<img src=\"/H/../settings.ini\"><img src=\"/H/%2e%2e/x\"><img src=\"/appdata//etc/passwd\">"
     "<img src=\"/appdata/a/..\"><img src=\"/appdata/\">",
     {},
     {},
     ""},
    {"node links become anchors",
     "<a href='45'>a</a><a href=\"http://localhost:1/doc/3/1/46.html\">b</a>",
     true,
     "images",
     "<a href=\"#45\">a</a><a href=\"#46\">b</a>",
     {},
     {},
     "href"},
    {"relative file link, absolute",
     "<a href=\"/file/~./a.pdf::p1\">",
     true,
     "images",
     "<a href=\"file:///home/u/a.pdf::p1\">",
     {},
     {},
     "href"},
    {"relative file link, relative",
     "<a href=\"file:///~./a b.pdf?dbid=2\">",
     false,
     "images",
     "<a href=\"../a%20b.pdf\">",
     {},
     {},
     "href"},
    {"absolute file links as file addresses",
     "<a href=\"/file//srv/a.pdf\"><a href=\"file:///C:/x.pdf\">",
     false,
     "images",
     "<a href=\"file:///srv/a.pdf\"><a href=\"file:///C:/x.pdf\">",
     {},
     {},
     "href"},
    {"file image",
     "<img _src=\"/file/pics/a b.png?dbid=3\" src=\"http://localhost:1/file/pics/a%20b.png?dbid=3\">",
     true,
     "images",
     "<img src=\"file:///home/u/docs/pics/a%20b.png\">",
     {},
     {},
     "src,_src"},
    {"file image, relative",
     "<img _src=\"file:///~./p.png\">",
     false,
     "images",
     "<img src=\"../p.png\">",
     {},
     {},
     "src,_src"},
    {"\"/file/\" image source handled like the stored one",
     "<img src=\"/file/~./p.png?dbid=1\">",
     true,
     "images",
     "<img src=\"file:///home/u/p.png\">",
     {},
     {},
     "src"},
    {"\"/file/\" image source, relative",
     "<img src=\"/file/~./p.png\">",
     false,
     "images",
     "<img src=\"../p.png\">",
     {},
     {},
     "src"},
    {"a path stored with escapes is encoded once",
     "<img _src=\"/file/My%20Pics/a.png\"><a href=\"/file/My%20Pics/b.pdf\"><img "
     "src=\"/file/My%20Pics/c.png\">",
     false,
     "images",
     "<img src=\"My%20Pics/a.png\"><a href=\"My%20Pics/b.pdf\"><img src=\"My%20Pics/c.png\">",
     {},
     {},
     "src,_src,href"},
    {"absolute file links as standard file addresses",
     "<a href=\"file:////home/u/My%20Pics/a.pdf\"><img _src=\"/file//home/u/b%20c.png\">",
     true,
     "images",
     "<a href=\"file:///home/u/My%20Pics/a.pdf\"><img src=\"file:///home/u/b%20c.png\">",
     {},
     {},
     "src,_src,href"},
    {"collapsed outline nodes open",
     "<div class=\"_node_\" style=\"display:none;\"><div class=_body_ style='color:red;display:none;'>",
     true,
     "images",
     "<div class=\"_node_\" style=\"\"><div class=\"_body_\" style=\"color:red;\">",
     {},
     {},
     "style"},
    {"other divs stay",
     "<div class=\"x\" style=\"display:none;\">",
     true,
     "images",
     "<div class=\"x\" style=\"display:none;\">",
     {},
     {},
     ""},
};

// Compares text, image ids and asset paths for each case, then lets the oracle confirm that no
// attribute outside the case's `mayChange` list differs.
TEST_F(RewriteForExport, Table) {
  HtmlParserOracle oracle;
  for (const ExportCase& c : exportCases) {
    SCOPED_TRACE(c.name);
    // Lives for one turn of the loop, so the process-wide flag is put back before the next case
    // sets its own.
    ScopedGlobal<bool> absolute{exportLinksAbsolute, c.absolute};
    // The pass adds to these lists and skips what they already hold, so without clearing, ids and
    // paths of earlier cases would show up in this one.
    imageIds.clear();
    assetPaths.clear();
    // A null folder has to become an empty optional, which selects embedding; building a
    // std::string from the null pointer would be undefined behaviour.
    std::string out = exported(c.input, c.folder ? std::optional<std::string>(c.folder) : std::nullopt);
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(imageIds, c.imageIds);
    EXPECT_EQ(assetPaths, c.assetPaths);
    oracle.add(c.input, out, c.mayChange);
  }
  oracle.check();
}

// Checks embedding with a decoder that shares no code with the encoder. The second image, 44, has
// no object and must come through unchanged right after the embedded one.
TEST_F(RewriteForExport, EmbeddedImageIsTheObjectInBase64) {
  std::string bytes;
  // Since 7 is odd, i * 7 modulo 256 runs through all 256 byte values, zero included, before it
  // repeats. The length of 1000 is 333 groups of three and one byte over, so the Base64 text must
  // also end in padding: 334 * 4 = 1336 characters.
  for (int i = 0; i < 1000; ++i) bytes += char(i * 7);
  document.objects[45] = {"image/png", bytes};
  std::string out = exported("<p><img alt=x src=\"45.png\"><img src=\"44.png\"></p>", std::nullopt);
  // An embedded object needs no file in an images folder, so its id must not be collected.
  EXPECT_TRUE(imageIds.empty());
  const std::string prefix = "<p><img alt=\"x\" src=\"data:image/png;base64,";
  // An assertion rather than an expectation, because the offsets below are counted from the end of
  // this prefix. The position 0 given to rfind makes it a test for "starts with".
  ASSERT_EQ(out.rfind(prefix, 0), 0u) << out;
  // Base64 has no double quote in its alphabet, so the first one after the prefix ends the
  // attribute value.
  size_t end = out.find('"', prefix.size());
  std::string text = out.substr(prefix.size(), end - prefix.size());
  // Python decodes the address; its bytes are the object's.
  CommandResult python = runCommand(
      {"python3", "-c",
       "import base64,sys; sys.stdout.buffer.write(base64.b64decode(sys.argv[1], validate=True))", text});
  // With validate=True Python rejects characters outside the Base64 alphabet instead of skipping
  // them, so a line break inside the address would end in a non-zero exit code here.
  EXPECT_EQ(python.exitCode, 0) << python.err;
  EXPECT_EQ(python.out, bytes);
  EXPECT_EQ(out.substr(end), "\"><img src=\"44.png\"></p>");  // a missing object stays
}

}  // namespace
