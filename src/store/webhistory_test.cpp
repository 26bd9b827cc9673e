/*
 * Tests the history store on a real SQLite file in a scratch folder. The fixture points the global
 * folder, settings and constants at its own objects and supplies a small template whose fields can
 * be cut out of a page again. Rows are mostly written and checked through the sqlite3 command,
 * beside the store's own connection, so the table must have been created by a WebHistory before
 * rows are added. The row format is also tested without a database, and the last tests cover the
 * installed template and its page script, which runs under node.
 */
#include "store/webhistory.h"
#include "core/pagetoken.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/folders.h"
#include "core/inipropsimple.h"
#include "core/scopedglobal.h"
#include "testsupport/command.h"
#include "testsupport/locale.h"
#include "testsupport/scratchfolder.h"

namespace {

// Template with every field, so that a page shows exactly what went where.
const char* kFieldTemplate = "T=@title@|B=@searchbutton@|S=@searchfor@|D=@dbid@|H=@history@|P=@paging@";

// Continues behind each match, so overlapping matches count once. part must not be empty, or the
// search would never advance.
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The text between "name=" and the next "|" (or the end) of a fixture page.
std::string field(const std::string& page, const std::string& name) {
  // The bar in front keeps a name from matching inside another field's text. A value that itself
  // holds a bar would be cut short there.
  size_t start = page.find("|" + name + "=");
  // T opens the template and has no bar before it, so it is accepted only at the very start of the
  // page.
  if (name == "T") start = page.rfind("T=", 0) == 0 ? 0 : std::string::npos;
  // Differs from the expected values, so an absent field fails a comparison even where an empty
  // value is expected.
  if (start == std::string::npos) return "<missing " + name + ">";
  start = page.find('=', start) + 1;
  size_t end = page.find("|", start);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class WebHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.path().empty());
    folder = scratch.path();
    path = scratch.file("WebHistory.sql");
    scratch.write("html/webhistory.html", kFieldTemplate);
    // This title and the two link labels contain markup characters, so the page tests also show
    // that constants are escaped.
    constants.set("webhis.Title", "History & more");
    constants.set("webhis.SchButton", "Find");
    constants.set("webhis.Newer", "<Newer");
    constants.set("webhis.Older", "Older>");
  }

  // The command opens the file through its own connection: it sees what the store has committed,
  // and the store's next query sees what it wrote. Each result row ends in a newline, which the
  // expected strings include.
  std::string sqlite(const std::string& sql) {
    return runCommand({"sqlite3", "-batch", path}, sql + "\n").out;
  }

  // Rows u0 .. u{n-1}, u0 the oldest, one minute apart, at noon UTC of one day.
  void addRows(int n) {
    // The rows lie one second apart, u0 at 12:00:00 and u129 at 12:02:09, so sorting by datetime
    // has no ties. One transaction holds all the inserts. The history table must already exist.
    std::string sql = "begin;";
    for (int k = 0; k < n; ++k)
      sql += "insert into history values ('http://h.example/u" + std::to_string(k) +
             "', datetime('2024-05-10 12:00:00', '+" + std::to_string(k) + " seconds'), 'T" +
             std::to_string(k) + "', null);";
    sqlite(sql + "commit;");
  }

  // The order of the members matters. scratch comes first because dataSwap is built from its path,
  // and settings and constants precede the swaps that point at them, so they are destroyed after
  // those swaps.
  ScratchFolder scratch{"history"};
  std::string folder, path;
  IniPropSimple settings{wxString()}, constants{wxString()};
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(scratch.path() + "/")};
  ScopedGlobal<IniPropSimple*> settingsSwap{settingsIni, &settings};
  ScopedGlobal<IniPropSimple*> constantsSwap{constantsIni, &constants};
};

}  // namespace

TEST_F(WebHistoryTest, ASecondVisitKeepsOneRowWithTheFirstTitleAndIconAndTheNewTime) {
  WebHistory history(path);
  ASSERT_TRUE(history.isOpen());
  // The length is passed explicitly because the icon contains a zero byte; the hex text 424D0100FF
  // below shows that all five bytes were stored.
  ASSERT_TRUE(history.insert("https://news.example.com/", "First title", std::string("BM\x01\x00\xff", 5)));
  ASSERT_TRUE(history.insert(wxString::FromUTF8("https://example.org/\xc3\xa4"), "No icon"));
  // Moves both rows far into the past, so that only a row visited again can pass the check for a
  // time within five seconds of now.
  sqlite("update history set datetime='2001-01-01 00:00:00'");
  ASSERT_TRUE(history.insert("https://news.example.com/", "Second title", std::string("other")));
  // The last column is 1 for the URL visited twice and 0 for the other, whose time is still the
  // one of 2001.
  EXPECT_EQ(
      sqlite(
          "select url||'|'||title||'|'||(case when favicon is null then 'NULL' else hex(favicon) end)||'|'||"
          "(abs(strftime('%s','now') - strftime('%s',datetime)) <= 5) from history order by url"),
      "https://example.org/\xc3\xa4|No icon|NULL|0\n"
      "https://news.example.com/|First title|424D0100FF|1\n");
}

TEST_F(WebHistoryTest, RemoveExcessiveDeletesTheOldestRowsBeyondTheLimit) {
  struct Case {
    int rows, maxRows, left;
    const char* oldestLeft;
  };
  // The cases lie above, below and exactly at the limit, and a limit of 0 empties the table. Of
  // 130 rows, u0 to u29 are deleted and u30 becomes the oldest.
  for (const Case& c :
       {Case{130, 100, 100, "u30"}, Case{80, 100, 80, "u0"}, Case{100, 100, 100, "u0"}, Case{5, 0, 0, ""}}) {
    SCOPED_TRACE(c.rows);
    // The drop has to precede the constructor, which creates the table anew for this case.
    sqlite("drop table if exists history");
    WebHistory history(path);
    addRows(c.rows);
    history.removeExcessive(c.maxRows);
    EXPECT_EQ(sqlite("select count(*) from history"), std::to_string(c.left) + "\n");
    EXPECT_EQ(sqlite("select substr(url, 18) from history order by datetime limit 1"),
              c.left ? std::string(c.oldestLeft) + "\n" : "");
  }
}

// A missing (or garbled) "webHistory" used to read as 0 and empty the whole
// history at exit; only an explicit 0 keeps nothing now.
TEST_F(WebHistoryTest, ExitTrimsToTheSettingAndAMissingSettingDoesNotEmptyTheHistory) {
  struct Case {
    const char* value;  // null: key absent
    int left;
  };
  // An absent, empty or unreadable value falls back to 1000, which is more than the 130 rows, so
  // all of them stay. 129 checks that a single row too many is removed.
  for (const Case& c : {Case{"100", 100}, Case{nullptr, 130}, Case{"", 130}, Case{"lots", 130}, Case{"0", 0},
                        Case{"129", 129}}) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    // The settings object outlives a case, so the former value must go before the case with an
    // absent key can mean anything.
    settings.remove("webHistory");
    if (c.value) settings.set("webHistory", c.value);
    sqlite("drop table if exists history");
    {
      // The inner block ends the store's life before the count below, because the trimming happens
      // in its destructor.
      WebHistory history(path);
      addRows(130);
    }
    EXPECT_EQ(sqlite("select count(*) from history"), std::to_string(c.left) + "\n");
  }
}

TEST_F(WebHistoryTest, RowsEscapeUrlAndTitleAndMarkOnlyFileLinks) {
  std::string previous, out;
  // The first two rows fall within one hour and the third comes a day after the first, so
  // whole-hour time zones give two date rows for three links.
  WebHistory::formatRow("file:///home/u/a&b.pdf", "2024-05-10 12:00:00", "<script>x</script>", previous, out);
  WebHistory::formatRow("http://e.org/?q=\"1\"&r=2", "2024-05-10 12:30:00", "Tom & \"Jerry\"", previous, out);
  WebHistory::formatRow("https://x.org/", "2024-05-11 12:00:00", "Next day", previous, out);
  EXPECT_EQ(countOf(out, "<tr><td colspan=\"3\">"), 2) << out;
  EXPECT_EQ(out.rfind("<tr><td colspan=\"3\">", 0), 0u) << out;
  EXPECT_NE(
      out.find(
          "<a href=\"file:///home/u/a&amp;b.pdf\" class=\"linktofile\">&lt;script&gt;x&lt;/script&gt;</a>"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("<a href=\"http://e.org/?q=&quot;1&quot;&amp;r=2\">Tom &amp; &quot;Jerry&quot;</a>"),
            std::string::npos)
      << out;
  EXPECT_EQ(countOf(out, "linktofile"), 1);
  EXPECT_EQ(out.find("onclick"), std::string::npos);
  // The title's tag must appear only as "&lt;script", so a raw "<script" would mean it was not
  // escaped.
  EXPECT_EQ(out.find("<script"), std::string::npos);
}

// Formats three rows in the time zone JST-9 and returns 0 when they show the
// local times and dates, otherwise prints them and returns 1.
int formatRowsInJapanTime() {
  // In a POSIX TZ value the sign is reversed: JST-9 is nine hours ahead of UTC.
  setenv("TZ", "JST-9", 1);
  tzset();
  std::string previous, out;
  // 20:30 UTC becomes 05:30 on March 2 and 15:10 becomes 00:10 on the same day, so these two share
  // a date row. 14:59 becomes 23:59 on March 1 and starts a new one.
  WebHistory::formatRow("http://a/", "2024-03-01 20:30:00", "A", previous, out);
  WebHistory::formatRow("http://b/", "2024-03-01 15:10:00", "B", previous, out);
  WebHistory::formatRow("http://c/", "2024-03-01 14:59:00", "C", previous, out);
  const std::string expected =
      "<tr><td colspan=\"3\">2024-03-02</td></tr>\n"
      "<tr><td class=\"time\">05:30</td><td><br></td><td><a href=\"http://a/\">A</a></td></tr>\n"
      "<tr><td class=\"time\">00:10</td><td><br></td><td><a href=\"http://b/\">B</a></td></tr>\n"
      "<tr><td colspan=\"3\">2024-03-01</td></tr>\n"
      "<tr><td class=\"time\">23:59</td><td><br></td><td><a href=\"http://c/\">C</a></td></tr>\n";
  // previous must also end as the last row's local date, since the next call would compare with
  // it.
  if (out == expected && previous == "2024-03-01") return 0;
  fprintf(stderr, "got:\n%s", out.c_str());
  return 1;
}

// The stored UTC time is shown in local time, and the date rows follow the
// local date. Run in a fresh process so that the time zone can be chosen
// before the toolkit caches it.
TEST(WebHistoryRow, DateAndTimeAreLocal) {
  // This style runs the test program again for the child instead of only forking, so the child
  // doesn't inherit a time zone already cached by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(formatRowsInJapanTime()), ::testing::ExitedWithCode(0), "");
}

TEST_F(WebHistoryTest, PagesListNewestFirstWithNewerAndOlderLinks) {
  WebHistory history(path);
  addRows(25);
  struct Case {
    int offset, count, rows;
    const char* first;  // the newest row of the page
    const char* paging;
  };
  // The 25 rows are u0 to u24. Offset 5 skips u24 to u20 and starts at u19; offset 20 leaves five
  // rows and thus no older link. A page that ends exactly at the last row still has one, and
  // offset 45 lies past the end but links back to 25.
  const Case cases[] = {
      {0, 20, 20, "u24", "<a href=\"/app/webhistory?offset=20&dbid=7\">Older&gt;</a>"},
      {5, 20, 20, "u19",
       "<a href=\"/app/webhistory?offset=0&dbid=7\">&lt;Newer</a>&nbsp;"
       "<a href=\"/app/webhistory?offset=25&dbid=7\">Older&gt;</a>"},
      {20, 20, 5, "u4", "<a href=\"/app/webhistory?offset=0&dbid=7\">&lt;Newer</a>&nbsp;"},
      {0, 25, 25, "u24", "<a href=\"/app/webhistory?offset=25&dbid=7\">Older&gt;</a>"},
      {45, 20, 0, "", "<a href=\"/app/webhistory?offset=25&dbid=7\">&lt;Newer</a>&nbsp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::string page = history.getHistoryHtml(7, c.offset, c.count);
    EXPECT_EQ(field(page, "T"), "History &amp; more");
    EXPECT_EQ(field(page, "B"), "Find");
    EXPECT_EQ(field(page, "S"), "");
    EXPECT_EQ(field(page, "D"), "7");
    EXPECT_EQ(field(page, "P"), c.paging);
    const std::string rows = field(page, "H");
    EXPECT_EQ(countOf(rows, "<a href="), c.rows);
    if (c.rows) {
      EXPECT_EQ(rows.rfind("<tr><td colspan=\"3\">", 0), 0u);  // a page starts with its date
      EXPECT_EQ(countOf(rows, "colspan"), 1);                  // all rows on one day
      // The rows are compared from their first link on, which proves the order as well as the
      // offset.
      const std::string firstLink = std::string("<a href=\"http://h.example/") + c.first + "\">";
      EXPECT_EQ(rows.substr(rows.find("<a href="), firstLink.size()), firstLink);
    }
  }
}

TEST_F(WebHistoryTest, SearchMatchesTitleOrUrlCaseInsensitivelyUpToTheLimit) {
  WebHistory history(path);
  // Newest first: a title match, a URL match, a non-ASCII title match, then other rows.
  sqlite(
      "insert into history values ('http://a.example/', '2024-05-10 12:05:00', 'Daily News', null);"
      "insert into history values ('http://NEWS.example.org/x', '2024-05-10 12:04:00', 'Weather', null);"
      "insert into history values ('http://c.example/', '2024-05-10 12:03:00', '\xc3\x84rger News', null);"
      "insert into history values ('http://d.example/', '2024-05-10 12:02:00', 'Sports', null);"
      "insert into history values ('http://e.example/', '2024-05-10 12:01:00', 'Music', null);");
  struct Case {
    const char* limit;  // "webHistorySearch"; null: absent
    const char* text;
    int rows;
    bool more;
  };
  // "news" matches three rows, one of them only by its URL. A limit of 2 therefore shows two rows
  // and the mark, a limit of 3 shows all without it, and a limit of 0 or none shows nothing.
  const Case cases[] = {
      {"10", "news", 3, false},         {"2", "news", 2, true},      {"3", "news", 3, false},
      {"10", "\xc3\xa4rger", 1, false}, {"10", "nothing", 0, false}, {"0", "news", 0, false},
      {nullptr, "news", 0, false},
  };
  // Case is folded the same way whatever the process locale ("ä" finds "Ä" in "C" too).
  inEveryLocale([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.limit ? c.limit : "(absent)") + " " + c.text);
      settings.remove("webHistorySearch");
      if (c.limit) settings.set("webHistorySearch", c.limit);
      const std::string page = history.search(3, wxString::FromUTF8(c.text));
      const std::string rows = field(page, "H");
      EXPECT_EQ(countOf(rows, "<a href="), c.rows) << rows;
      EXPECT_EQ(countOf(rows, "<tr><td colspan=\"3\">...</td></tr>\n"), c.more ? 1 : 0) << rows;
      // These search texts hold no markup characters, so escaping leaves them as they are.
      EXPECT_EQ(field(page, "S"), c.text);
      EXPECT_EQ(field(page, "D"), "3");
      EXPECT_EQ(field(page, "P"), "");
    }
  });
  settings.set("webHistorySearch", "10");
  // A quote returned unescaped would end the value attribute of the search box on the page.
  EXPECT_EQ(field(history.search(3, "\"><b>"), "S"), "&quot;&gt;&lt;b&gt;");
}

TEST_F(WebHistoryTest, WithoutADatabaseThePageHasNoRowsAndTheLinksFollowTheRules) {
  // SQLite creates a missing file but not a missing folder, so this open fails.
  WebHistory history(folder + "/missing/WebHistory.sql");
  EXPECT_FALSE(history.isOpen());
  EXPECT_FALSE(history.insert("http://a/", "A"));
  // Gives no result to check; the call only has to return without a connection.
  history.removeExcessive(0);
  // Zero rows found is not a full page of 20 and the offset is 0, so neither link appears.
  EXPECT_EQ(history.getHistoryHtml(1, 0, 20), "T=History &amp; more|B=Find|S=|D=1|H=|P=");
  // The newer link depends on the offset alone, so it appears even without rows, and 5 - 20 is
  // raised to 0.
  EXPECT_EQ(field(history.getHistoryHtml(1, 5, 20), "P"),
            "<a href=\"/app/webhistory?offset=0&dbid=1\">&lt;Newer</a>&nbsp;");
  EXPECT_EQ(field(history.search(1, "a"), "H"), "");
}

TEST_F(WebHistoryTest, AMissingTemplateGivesAnEmptyPage) {
  std::remove((folder + "/html/webhistory.html").c_str());
  WebHistory history(path);
  // Rows are present, so the empty page below can only come from the missing template.
  addRows(3);
  EXPECT_EQ(history.getHistoryHtml(1, 0, 20), "");
}

TEST_F(WebHistoryTest, ConnectionThreadsReadWhileTheMainThreadRecords) {
  // Lies above the 90 rows the table can reach, so the searches are never cut off.
  settings.set("webHistorySearch", "1000");
  WebHistory history(path);
  addRows(50);
  std::atomic<bool> done{false};
  std::atomic<int> badPages{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      // Odd threads list pages and even ones search. They count bad pages in an atomic, and the
      // main thread checks the sum after the join.
      while (!done) {
        const std::string page = t % 2 ? history.getHistoryHtml(1, 0, 20) : history.search(1, "h.example");
        const int rows = countOf(field(page, "H"), "<a href=");
        // The 50 rows are there from the start and none is deleted meanwhile, so a listing always
        // has 20 links. The URLs being inserted don't contain "h.example", so a search keeps
        // finding the 50.
        if (page.rfind("T=History", 0) != 0 || rows < (t % 2 ? 20 : 50)) ++badPages;
      }
    });
  // k % 40 gives 40 different URLs: the first 40 calls insert rows and the other 160 only refresh
  // them, which leaves 50 + 40 = 90 rows.
  for (int k = 0; k < 200; ++k)
    EXPECT_TRUE(history.insert("http://new.example/" + std::to_string(k % 40), "N"));
  // Must be set before the joins, because the readers loop until they see it.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(badPages, 0);
  EXPECT_EQ(sqlite("select count(*) from history"), "90\n");
}

// The shipped template: every field filled, the search form as the server
// expects it, no code in the page itself.
TEST(WebHistoryTemplate, ShippedPageHasTheSearchFormAndNoInlineScript) {
  IniPropSimple constants(wxString(QUENVEL_BINARY_DIR) + "/Data/constants.ini");
  ScopedGlobal<wxString> dataSwap{dataFolder, wxString(QUENVEL_BINARY_DIR) + "/Data/"};
  ScopedGlobal<IniPropSimple*> constantsSwap{constantsIni, &constants};
  // The folder doesn't exist, so the store has no connection and the page shows the template
  // without rows.
  WebHistory history(wxString(QUENVEL_BINARY_DIR) + "/Data/no-such-folder/WebHistory.sql");
  const std::string page = history.search(42, "\"&<");

  // The template's fields are written between "@" signs, so one left over would be a field that
  // was not filled.
  EXPECT_EQ(page.find('@'), std::string::npos) << page;
  EXPECT_NE(page.find("<title>Web history</title>"), std::string::npos) << page;
  EXPECT_TRUE(std::regex_search(page, std::regex("<form[^>]*action=\"/app/webhistory\"[^>]*method=\"get\"")));
  EXPECT_TRUE(
      std::regex_search(page, std::regex("<input[^>]*name=\"searchfor\"[^>]*value=\"&quot;&amp;&lt;\"")));
  EXPECT_TRUE(std::regex_search(page, std::regex("<input type=\"hidden\" name=\"dbid\" value=\"42\">")));
  EXPECT_TRUE(std::regex_search(page, std::regex("<input type=\"submit\" value=\"Search\">")));
  EXPECT_TRUE(std::regex_search(page, std::regex("<script src=\"/H/webhistory.js\"></script>")));
  EXPECT_NE(page.find("<meta name=\"quenvel-token\" content=\"" + pageScriptToken() + "\">"),
            std::string::npos)
      << "the token its script sends";
  // Matches a script tag with no src before its closing bracket, which is how an inline script
  // would look.
  EXPECT_FALSE(std::regex_search(page, std::regex("<script(?![^>]*src=)", std::regex::ECMAScript)));
  // Looks for event attributes in the markup, such as " onclick=", in upper or lower case.
  EXPECT_FALSE(std::regex_search(page, std::regex("\\son[a-z]+\\s*=", std::regex::icase)));
}

// The page script, run by node with a stand-in DOM: a click on a file row is
// not followed but sent to "/open/" with the page's document serial.
TEST(WebHistoryTemplate, ScriptSendsFileLinksToTheOpenRequest) {
  const std::string script = std::string(QUENVEL_SOURCE_DIR) + "/data/html/webhistory.js";
  const std::string program =
      "let ready, sent = [], prevented = 0;"
      "const anchor = { getAttribute: () => 'file:///home/u/a%20b.pdf',"
      "  addEventListener(type, f) { this.click = f; } };"
      "global.document = { addEventListener(type, f) { ready = f; },"
      "  querySelector: (s) => s === 'input[name=dbid]' ? { value: '17' }"
      "    : s === 'meta[name=\"quenvel-token\"]' ? { content: 'T0' } : null,"
      "  querySelectorAll: (s) => s === 'a.linktofile' ? [anchor] : [] };"
      "global.XMLHttpRequest = class { open(m, u) { sent.push(m + ' ' + u); }"
      "  setRequestHeader(n, v) { sent.push(n + ': ' + v); } send() {} };"
      "require(process.argv[2]);"
      "ready();"
      "anchor.click.call(anchor, { preventDefault() { prevented++; } });"
      "console.log(prevented + ' ' + sent.join(','));";
  ScratchFolder scratch{"history-script"};
  scratch.write("webhistory-node.js", program);
  CommandResult node = runCommand({"node", scratch.file("webhistory-node.js"), script});
  // The leading 1 counts the prevented default action. %3c and %3e are the encoded angle brackets
  // around the path, and its %20 must not be encoded a second time. Adding the error output makes
  // a script that throws fail the comparison with its message.
  EXPECT_EQ(node.out + node.err, "1 GET /open/%3c/home/u/a%20b.pdf%3e?dbid=17,X-Quenvel-Token: T0\n");
}
