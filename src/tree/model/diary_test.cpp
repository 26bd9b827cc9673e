/*
 * Checks the diary generator against text that Python computes independently and against what
 * comes back out of a saved document. The fixture loads the installation's names, lays fixed date
 * formats and icon names over them and supplies a new document whose node 2 is the page to
 * convert. Whole-year runs flatten the page tree into lines and compare them with the script's
 * output; the other tests inspect attributes and bodies directly or query the file with SQL.
 * Running them needs python3.
 */
#include "tree/model/diary.h"

#include <map>
#include <sstream>

#include "core/dateutil.h"
#include "store/node.h"
#include "testsupport/store.h"
#include "testsupport/texttable.h"
#include "testsupport/timezone.h"

namespace {

// Python's calendar as the oracle: the whole generated year as one line per
// page ("caption|icon|body": the year page, then each month page followed by
// its day pages), written from the patterns and Python's own weekdays and
// month lengths. Arguments: year, Sunday icon on, Saturday icon on.
const char* const expectedYearScript = R"(
import calendar, sys
y, sun, sat = int(sys.argv[1]), sys.argv[2] == "1", sys.argv[3] == "1"
rows = "".join('<tr><td class="calCell">%s</td><td class="calCellN"><br></td></tr>' % calendar.month_name[m]
               for m in range(1, 13))
print('%d|year|<div class="calHead">%d</div><div class="y%d"><br><br><table class="calMonthTbl">%s</table><br></div>'
      % (y, y, y, rows))
for m in range(1, 13):
    name, days = calendar.month_name[m], calendar.monthrange(y, m)[1]
    cls = "y%dm%d" % (y, m)
    table = ""
    for d in range(1, days + 1):
        c = "calCellR" if calendar.weekday(y, m, d) == 6 else "calCell"
        table += '<tr><td class="%s">%d</td><td class="%s">%s</td><td class="calCellN"><br></td></tr>' % (
            c, d, c, calendar.day_abbr[calendar.weekday(y, m, d)])
    print('%s|month|<div class="calHead">%s %d</div><div class="%s"><br><table class="calMonthTbl">%s</table><br></div>'
          % (name, name, y, cls, table))
    for d in range(1, days + 1):
        w = calendar.weekday(y, m, d)
        icon = "sunday" if w == 6 and sun else "saturday" if w == 5 and sat else "day"
        print('%02d %s|%s|<div class="calHead">%s, %d %s %d</div><div class="%s"><br><br></div>'
              % (d, calendar.day_abbr[w], icon, calendar.day_name[w], d, name, y, cls))
)";

// Every body on its own line of the input, read by Python's HTML parser:
// prints each line whose tags do not nest (<br> is void).
const char* const parseBodiesScript = R"(
import sys
from html.parser import HTMLParser
class Nest(HTMLParser):
    def __init__(self):
        super().__init__()
        self.stack, self.bad = [], []
    def handle_starttag(self, tag, attrs):
        if tag != "br": self.stack.append(tag)
    def handle_endtag(self, tag):
        if not self.stack or self.stack.pop() != tag: self.bad.append("</%s>" % tag)
for n, line in enumerate(sys.stdin, 1):
    p = Nest()
    p.feed(line.rstrip("\n"))
    p.close()
    if p.bad or p.stack: print(n, p.bad, p.stack)
print("parsed", n)
)";

// Splits at line feeds. A final line feed adds no empty entry, so the script's output gives one
// entry per printed page, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The document's text table with the date formats of these tests, the
// installation's weekday and month names, and the icon settings.
class DiaryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    shipped = std::make_unique<IniPropSimple>(QUENVEL_BINARY_DIR "/Data/constants.ini");
    ASSERT_TRUE(shipped->isLoaded());
    for (const auto& [key, value] : shipped->snapshot()) constants->set(key, value);
    // Set after the shipped entries so that these formats win over those under the same keys. %D
    // is the two-digit day and %d the plain one: 1 February 2016 has the caption 01 Mon, but its
    // heading reads Monday, 1 February 2016.
    for (auto [key, value] : std::map<const char*, const char*>{{"formatY", "%Y"},
                                                                {"formatM", "%B"},
                                                                {"formatYM", "%B %Y"},
                                                                {"formatMD", "%D %a"},
                                                                {"formatYMD", "%A, %d %B %Y"}})
      constants->set(key, value);
    // Each setting holds its own kind in lower case, so a page's icon attribute tells which
    // setting it came from and matches the script's words.
    for (const char* kind : {"Year", "Month", "Day", "Sunday", "Saturday"})
      settings->set(wxString("icon") + kind, wxString(kind).Lower());
    previousReporter = setMissingTextReporter(failOnMissingText);
    freshDocument();
  }
  // A new document; `node` is its first page.
  void freshDocument() {
    // Assigning destroys the previous Database, so node is looked up anew and pointers obtained
    // from the old document must not be used afterwards.
    doc = std::make_unique<Database>(defaults.get());
    doc->initNew();
    node = doc->getNode(2);
  }
  void TearDown() override {
    setMissingTextReporter(previousReporter);
    StoreTest::TearDown();
  }
  static std::string line(Node* n) {
    return (n->getAttr(Key::cap) + "|" + n->getAttr(Key::i) + "|" + n->bodyText()).utf8_string();
  }
  // The generated pages of the year node, one line each, as the oracle writes them.
  std::vector<std::string> describeYear(Node* year) {
    // Goes depth first in child order: year, January, its days, February and so on, 379 lines for
    // a leap year. Children the node had before would be taken for months.
    std::vector<std::string> out{line(year)};
    for (int32_t m : year->getIntList(Key::ch)) {
      Node* month = doc->getNode(m);
      out.push_back(line(month));
      for (int32_t d : month->getIntList(Key::ch)) out.push_back(line(doc->getNode(d)));
    }
    return out;
  }
  std::string allBodies() {
    std::string bodies;
    // The line feed after each body lets the parser's line count stand for the number of pages.
    // The root, id 1, is left out, as are blocks of other types.
    for (auto& [id, n] : doc->nodes)
      if (n->type == 1 && id != 1) bodies += n->bodyText().utf8_string() + "\n";
    return bodies;
  }

  std::unique_ptr<IniPropSimple> shipped;
  MissingTextReporter previousReporter = nullptr;
  std::unique_ptr<Database> doc;
  Node* node = nullptr;
};

// 1900 is no leap year and 2000 is one, because a century year has to be divisible by 400; the
// expected returns are therefore 377 and 378 pages.
TEST_F(DiaryTest, AnnualDiaryAgreesWithPythonsCalendar) {
  struct Case {
    int year;
    bool sunday, saturday;
    // The clocks of Sao Paulo went back at midnight on 21 February 2016 (a
    // day of 25 hours) and skipped midnight on 16 October 2016.
    const char* zone;
  } cases[] = {{2016, true, true, "UTC"},
               {2016, true, false, "America/Sao_Paulo"},
               {1900, true, true, "Europe/Berlin"},
               {2000, false, false, "UTC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " " << c.zone << " Sunday " << c.sunday << " Saturday "
                                    << c.saturday);
    ScopedTimeZone zone(c.zone);
    freshDocument();
    const int days = wxDateTime::IsLeapYear(c.year) ? 366 : 365;
    EXPECT_EQ(makeDiaryYear(*doc, node, c.year, {c.sunday, c.saturday}), 12 + days);
    CommandResult oracle = runCommand({"python3", "-c", expectedYearScript, std::to_string(c.year),
                                       c.sunday ? "1" : "0", c.saturday ? "1" : "0"});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    std::vector<std::string> want = lines(oracle.out), got = describeYear(node);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "page " << i;

    CommandResult parsed = runCommand({"python3", "-c", parseBodiesScript}, allBodies());
    // 13 + days counts the year page, the twelve months and the days, 379 for 2016. A body with
    // wrongly nested tags prints a line ahead of this one, so the exact comparison checks nesting
    // and count together.
    EXPECT_EQ(parsed.out, "parsed " + std::to_string(13 + days) + "\n") << parsed.err;
  }
}

TEST_F(DiaryTest, SavedAnnualDiaryHas378BlocksUnderTheNode) {
  wxString path = scratch.file("diary.vesk");
  doc->fileName = path;
  ASSERT_TRUE(doc->saveAll());
  // The baseline comes from a file that already holds the node itself, so the difference counts
  // just the generated pages: 12 months and 366 days.
  std::string before = sqliteQuery(path, "select count(*) from block");
  ASSERT_EQ(makeDiaryYear(*doc, node, 2016, {}), 378);
  ASSERT_TRUE(doc->saveAll());
  EXPECT_EQ(std::stoi(sqliteQuery(path, "select count(*) from block")) - std::stoi(before), 378);
  // Months name the year node as their parent, days one of the months.
  std::string rows = sqliteQuery(path, "select id, cast(hdr as text) from block where id > 3");
  std::map<std::string, int> parents;
  // A header spreads over several lines of the result; those beginning with p= carry the parent
  // id, whose decimal text is the map key. An id that no block names counts as 0.
  for (const std::string& l : lines(rows))
    if (l.rfind("p=", 0) == 0) ++parents[l.substr(2)];
  EXPECT_EQ(parents[std::to_string(node->id)], 12);
  int days = 0;
  for (int32_t month : node->getIntList(Key::ch)) days += parents[std::to_string(month)];
  EXPECT_EQ(days, 366);
  // Read through a second Database, so the checks see what reached the file and not the nodes
  // still in memory. Index 1 is February, and its last child is the page of the 29th.
  Database reopened(defaults.get());
  ASSERT_EQ(reopened.open(path), 0);
  Node* february = reopened.getNode(node->getIntList(Key::ch).at(1));
  EXPECT_EQ(february->getAttr(Key::cap), "February");
  EXPECT_EQ(february->getIntList(Key::ch).size(), 29u);
  EXPECT_EQ(reopened.getNode(february->getIntList(Key::ch).back())->bodyText(),
            "<div class=\"calHead\">Monday, 29 February 2016</div><div class=\"y2016m2\"><br><br></div>");
}

TEST_F(DiaryTest, MonthKeepsTheNodesChildrenFirst) {
  Node* older = doc->newNode(node->id);
  node->editChildren(older->id, ChildEdit::append, 0);
  // Months count from 0, so 1 is February. Its 29 day pages follow the one older child, which
  // makes 30 children with the first day at index 1.
  EXPECT_EQ(makeDiaryMonth(*doc, node, 2016, 1, {}), 29);
  std::vector<int32_t> children = node->getIntList(Key::ch);
  ASSERT_EQ(children.size(), 30u);
  EXPECT_EQ(children[0], older->id);
  EXPECT_EQ(doc->getNode(children[1])->getAttr(Key::cap), "01 Mon");
  EXPECT_EQ(node->getAttr(Key::cap), "February");
  EXPECT_EQ(node->getAttr(Key::i), "month");
  wxString html = node->bodyText();
  EXPECT_TRUE(
      html.StartsWith("<div class=\"calHead\">February 2016</div><div class=\"y2016m2\"><br><table "
                      "class=\"calMonthTbl\"><tr><td class=\"calCell\">1</td><td "
                      "class=\"calCell\">Mon</td><td class=\"calCellN\"><br></td></tr>"))
      << html;
  size_t rows = 0;
  for (size_t at = html.find("<tr>"); at != wxString::npos; at = html.find("<tr>", at + 1)) ++rows;
  EXPECT_EQ(rows, 29u);
  // The 7th is the first Sunday of February 2016; both its number and its name carry the class
  // calCellR.
  EXPECT_NE(html.find("<tr><td class=\"calCellR\">7</td><td class=\"calCellR\">Sun</td>"), wxString::npos);
}

TEST_F(DiaryTest, FormerFileBookmarkBecomesAPageAndItsFileIsLeftAlone) {
  wxString path = scratch.file("bookmark.vesk");
  std::string linked = scratch.file("linked.html");
  writeFile(linked, "<p>the user's own file</p>");
  doc->fileName = path;
  node->setAttr(Key::url, "file://" + wxString::FromUTF8(linked));
  node->setAttr(Key::editable, "1");
  node->setAttr(Key::charset, "utf8");
  node->setAttr(Key::ro, "1");
  node->setMime("text/plain");
  // Saved once as a bookmark, so that the second save has to replace these attributes in an
  // existing file, not merely leave them out of a new one.
  ASSERT_TRUE(doc->saveAll());
  EXPECT_TRUE(diaryReplacesContent(node));

  makeDiaryMonth(*doc, node, 2016, 2, {});
  ASSERT_TRUE(doc->saveAll()) << "the body goes into the document, not into the linked file";
  EXPECT_EQ(readFile(linked), "<p>the user's own file</p>");
  Database reopened(defaults.get());
  ASSERT_EQ(reopened.open(path), 0);
  Node* page = reopened.getNode(node->id);
  for (int32_t key : {Key::url, Key::editable, Key::charset, Key::ro})
    EXPECT_EQ(page->getAttr(key), "") << "key " << key;
  EXPECT_EQ(page->getAttr(Key::m), "text/html");
  EXPECT_TRUE(page->bodyText().StartsWith("<div class=\"calHead\">March 2016</div>"));
}

TEST_F(DiaryTest, WhatCountsAsContentOfItsOwn) {
  EXPECT_FALSE(diaryReplacesContent(node)) << "a new page, empty and without a link";
  node->setBodyText("x");
  EXPECT_TRUE(diaryReplacesContent(node));
  // A second node carries the link, so that the body set above cannot be what makes the answer
  // true.
  Node* link = doc->newNode(1);
  link->setAttr(Key::url, "https://example.org/");
  EXPECT_TRUE(diaryReplacesContent(link));
}

TEST_F(DiaryTest, CaptionsAreEscapedAsHtmlText) {
  constants->set("formatYM", "%B & <%Y>");
  EXPECT_TRUE(diaryMonthHtml(diaryDate(2016, 0, 1))
                  .StartsWith("<div class=\"calHead\">January &amp; &lt;2016&gt;</div>"));
}

// A result of 0 stands both for the year 0 and for unusable text. 2000000000 fits a 32-bit int and
// fails on the year limit, while the twenty-digit number is too large even for a 64-bit long.
TEST(DiaryYear, YearBoxText) {
  struct Case {
    const char* text;
    int year;
  } cases[] = {{"2016", 2016},
               {"0", 0},
               {"999999", 999999},
               {"", 0},
               {"abc", 0},
               {"2016x", 0},
               {"20.16", 0},
               {"-5", 0},
               {"1000000", 0},
               {"2000000000", 0},
               {"99999999999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(diaryYearOf(c.text), c.year) << c.text;
}

// The years the year box lets through have a calendar the toolkit computes
// without an assertion: year 0 (not a number) and the last one allowed.
TEST_F(DiaryTest, EdgeYearsWithoutToolkitAssertions) {
  // Static so that the handler, a lambda without captures, can reach it; the reset keeps a
  // repeated run in the same process from starting with an old count.
  static int assertions;
  assertions = 0;
  auto previous = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
  // Year 0 is divisible by 400 and so has 366 days. Only EXPECT checks stand between the two
  // handler calls, because a failed ASSERT would return and leave the counting handler installed.
  EXPECT_EQ(makeDiaryYear(*doc, node, 0, {}), 12 + 366);
  Node* other = doc->newNode(1);
  EXPECT_EQ(makeDiaryMonth(*doc, other, int(kDiaryLastYear), 11, {}), 31);
  wxSetAssertHandler(previous);
  EXPECT_EQ(assertions, 0);
  EXPECT_EQ(other->getAttr(Key::cap), "December");
  EXPECT_TRUE(other->bodyText().Contains("y999999m12"));
}

TEST_F(DiaryTest, MonthNamesOfTheMonthBoxInCalendarOrder) {
  std::vector<wxString> names = diaryMonthNames(2016);
  ASSERT_EQ(names.size(), 12u);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(names[m], monthName(m));
}

}  // namespace
