// A new document as the installation makes it: the shipped document defaults
// ("project.ini") and text table ("constants.ini") of the build's Data folder,
// read back with the sqlite3 command line.
#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "testsupport/texttable.h"
#include "store/node.h"
#include "testsupport/store.h"

namespace {

// Puts the two shipped files in place of the program-wide defaults and text table, so that
// documents made in these tests read what an installed program would read.
class ShippedData : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    defaults = std::make_unique<IniPropSimple>(QUENVEL_BINARY_DIR "/Data/project.ini");
    constants = std::make_unique<IniPropSimple>(QUENVEL_BINARY_DIR "/Data/constants.ini");
    ASSERT_TRUE(defaults->isLoaded());
    ASSERT_TRUE(constants->isLoaded());
    projectSwap.emplace(projectIni, defaults.get());
    constantsSwap.emplace(constantsIni, constants.get());
    // The reporter is program-wide too, so the old one is kept for TearDown.
    previousReporter = setMissingTextReporter(failOnMissingText);
  }
  // Undoes SetUp in reverse. The swaps made here lie on top of those of the base class and must be
  // taken back first, or a global would end up with the wrong value.
  void TearDown() override {
    setMissingTextReporter(previousReporter);
    constantsSwap.reset();
    projectSwap.reset();
    StoreTest::TearDown();
  }
  MissingTextReporter previousReporter = nullptr;
  // Optional, because a swap can only be made once its file is loaded, and because TearDown has to
  // end it at a fixed point.
  std::optional<ScopedGlobal<IniPropSimple*>> projectSwap, constantsSwap;
};

TEST_F(ShippedData, NewDocumentHasCaptionsAndCompressesItsBodies) {
  wxString path = scratch.file("new.vesk");
  Database doc(defaults.get());
  doc.initNew();
  Node* page = doc.getNode(2);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->getAttr(Key::cap).empty()) << "a new page has a caption";
  EXPECT_EQ(doc.getNode(1)->getAttr(Key::cap), constants->get("a.NewNode"));
  EXPECT_FALSE(doc.newNode(2)->getAttr(Key::cap).empty());

  std::string body;
  // One line has 47 bytes, so the body has 4700 and the stored one must stay below 1175. The
  // repetition makes that easy for a compressor.
  for (int i = 0; i < 100; ++i) body += "<p>A line of the page that repeats itself.</p>\n";
  page->setBodyText(wxString::FromUTF8(body));
  doc.fileName = path;
  ASSERT_TRUE(doc.saveAll());
  std::string row = sqliteQuery(
      path, "select attr & 1, length(body) < " + std::to_string(body.size() / 4) + " from block where id=2");
  EXPECT_EQ(row, "1|1\n") << "the body is stored compressed";
  // The flag comes from the shipped defaults, as the test sets nothing itself.
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='comp'"), "1\n");
  EXPECT_EQ(sqliteQuery(path, "select value from project where name='Fname'"),
            defaults->get("Fname").utf8_string() + "\n");
}

// Each default the program reads, in the form its reader needs; a name
// outside the key table would be dropped without a word by a new document.
TEST_F(ShippedData, DefaultsAreTheKeysTheProgramReadsInTheirForms) {
  // regex_match compares the whole value. A colour is six capital hex digits without "#", a point
  // size runs from 1 to 99, and a font face needs at least one letter.
  const std::regex colour("[0-9A-F]{6}"), points("[1-9][0-9]?"), face(".*[A-Za-z].*");
  // The first number of a size may be negative, the second must be positive: "-1,600" passes,
  // "600,0" does not.
  const std::regex flag("[01]"), size("-?[0-9]+,[1-9][0-9]*");
  const struct {
    const char* key;
    // A reference to one of the expressions above, which therefore have to outlive the table.
    const std::regex& form;
  } expected[] = {
      {"comp", flag},   {"Fname", face},    {"Fsize", points},  {"fc", colour},  {"bg", colour},
      {"NFname", face}, {"NFsize", points}, {"Nfc", colour},    {"Tbg", colour}, {"Glay", flag},
      {"Gsize", size},  {"GFname", face},   {"GFsize", points}, {"Gfc", colour}, {"Ghi", colour},
      {"Gsfc", colour}, {"Gshi", colour},   {"Gbg", colour},
  };
  for (const auto& e : expected) {
    std::string value = defaults->get(e.key).utf8_string();
    EXPECT_TRUE(std::regex_match(value, e.form)) << e.key << "=" << value;
  }
  EXPECT_EQ(defaults->get("comp"), "1") << "new documents compress their bodies";
  // The other direction: the loop above finds missing or malformed defaults, this one finds names
  // in the file that the document format does not know.
  for (const auto& [name, value] : defaults->snapshot())
    EXPECT_GT(attrKeyId(name), 0) << name << " is not a key of the document format";

  Database doc(defaults.get());
  doc.initNew();
  Node* page = doc.getNode(2);
  EXPECT_EQ(page->getAttr(Key::Fname), defaults->get("Fname")) << "a page falls back to the document's font";
  EXPECT_TRUE(page->getColour(Key::bg).IsOk());
  EXPECT_EQ(doc.getProjectIntList(Key::Gsize).size(), 2u);
}

// The help document the build writes with the store's own code, read as the
// Help command opens it: a sound file, every page of the outline reached
// once below its parent with a caption and a body whose tags Python's HTML
// parser finds nested.
TEST_F(ShippedData, HelpDocumentHoldsAnOutlineOfPages) {
  const wxString path = QUENVEL_BINARY_DIR "/Data/" + constants->get("s.HelpFile");
  ASSERT_TRUE(path.EndsWith(".vesk")) << path;
  // SQLite answers with the single row "ok" when it finds no damage, and with a list of problems
  // otherwise.
  EXPECT_EQ(sqliteQuery(path, "pragma integrity_check"), "ok\n");
  Database help(defaults.get());
  ASSERT_EQ(help.open(path), OpenCode::opened);
  std::vector<int32_t> pages;
  help.collectSubtree(rootNodeId, pages);
  EXPECT_GE(pages.size(), 8u);
  std::string bodies;
  for (int32_t id : pages) {
    Node* page = help.getNode(id);
    ASSERT_NE(page, nullptr) << id;
    EXPECT_FALSE(page->getAttr(Key::cap).empty()) << id;
    EXPECT_EQ(page->getAttr(Key::m), "text/html") << id;
    // Checks the link from both ends: a child in the list must name this page as its parent.
    for (int32_t child : page->getIntList(Key::ch)) EXPECT_EQ(help.getNode(child)->getParent(), id);
    std::string body = page->bodyText().utf8_string();
    EXPECT_NE(body.find("<h"), std::string::npos) << "page " << id << " has a heading";
    // Makes the page a single line, because the script below treats each input line as one page.
    std::replace(body.begin(), body.end(), '\n', ' ');
    bodies += body + "\n";
  }
  EXPECT_EQ(help.getNode(rootNodeId)->getAttr(Key::cap), "Quenvel help");
  // Pushes opening tags on a stack and pops one per closing tag; void tags are not pushed. For
  // "<p><b></p>" the closing p meets b, so p is recorded as bad and the first p stays on the
  // stack. The number printed is the position in the outline from 1, not the node id.
  const char* script = R"(
import sys
from html.parser import HTMLParser
VOID = {"br", "img", "hr"}
class Nest(HTMLParser):
    def __init__(self):
        super().__init__()
        self.stack, self.bad = [], []
    def handle_starttag(self, tag, attrs):
        if tag not in VOID: self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack.pop() != tag: self.bad.append(tag)
for n, line in enumerate(sys.stdin, 1):
    p = Nest()
    p.feed(line)
    p.close()
    if p.bad or p.stack: print("page", n, p.bad, p.stack)
)";
  CommandResult parsed = runCommand({"python3", "-c", script}, bodies);
  // Checked apart from the output, since a script that failed to start would print nothing as
  // well.
  EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
  EXPECT_EQ(parsed.out, "");
}

}  // namespace
