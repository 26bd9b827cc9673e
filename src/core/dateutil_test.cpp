/*
 * Tests the date texts in three settings. The DateTest cases write a small text table to a scratch
 * folder and put it in place of constantsIni, so their expected names are fixed here. The UTC
 * cases use no table and compare the formatter, the parser and the stamp of the current time with
 * each other. The last case reads the table in the source tree and checks that its names and eras
 * meet what the date code relies on.
 */
#include "core/dateutil.h"
#include "core/scopedglobal.h"

#include <optional>
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/inifile.h"
#include "core/inipropsimple.h"
#include "testsupport/environment.h"
#include "testsupport/scratchfolder.h"

namespace {

// A small text table with the date names and two eras.
class DateTest : public ::testing::Test {
 protected:
  // The file must be written before IniPropSimple is built from it. If the write fails, the test
  // body is skipped but TearDown still runs, which an empty tableSwap and a null table allow.
  void SetUp() override {
    ASSERT_TRUE(writeFileSynced(file,
                                "thuF=Thursday\nthu=Thu\nmarF=March\nmar=Mar\njanF=January\nsun=Sun\n"
                                "jp_era1=Heisei,1989-01-08\njp_era2=Reiwa,2019-05-01\n"));
    table = new IniPropSimple(file);
    tableSwap.emplace(constantsIni, table);
  }
  // The swap ends before the delete, so constantsIni does not point to a freed table.
  void TearDown() override {
    tableSwap.reset();
    delete table;
  }
  ScratchFolder scratch{"date"};
  // Initialised from scratch, which therefore has to be declared first.
  wxString file = scratch.file(wxString("constants.ini"));
  IniPropSimple* table = nullptr;
  std::optional<ScopedGlobal<IniPropSimple*>> tableSwap;
};

TEST_F(DateTest, PatternCodes) {
  wxDateTime date(5, wxDateTime::Mar, 2009, 15, 4);  // a Thursday, local time
  // "%q%Z" covers unknown codes, which lose only their percent sign, and "end%" a percent sign
  // with no code after it.
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"%Y/%M/%D", "2009/03/05"}, {"%d.%m.", "5.3."}, {"%A", "Thursday"}, {"%a %b %B", "Thu Mar March"},
      {"100%%", "100%"},          {"%q%Z", "qZ"},     {"end%", "end%"},   {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(formatDate(date, c.pattern), c.expected) << c.pattern;
}

TEST_F(DateTest, JapaneseEraYears) {
  // The brackets make an empty era visible: 1 January 1989 comes before the first era and gives
  // "[]". The era year changes on 1 January, not on the anniversary, so 1 January 1990 is already
  // Heisei 2.
  struct Case {
    int day;
    wxDateTime::Month month;
    int year;
    const char* expected;
  } cases[] = {{1, wxDateTime::Jan, 1989, "[]"},        {8, wxDateTime::Jan, 1989, "[Heisei1]"},
               {1, wxDateTime::Jan, 1990, "[Heisei2]"}, {30, wxDateTime::Apr, 2019, "[Heisei31]"},
               {1, wxDateTime::May, 2019, "[Reiwa1]"},  {1, wxDateTime::Jan, 2024, "[Reiwa6]"}};
  for (const Case& c : cases)
    EXPECT_EQ(formatDate(wxDateTime(c.day, c.month, c.year), "[%g]"), c.expected) << c.year;
}

TEST_F(DateTest, ErasAndNamesFromTheTable) {
  std::vector<JapaneseEra> eras;
  EXPECT_EQ(loadJapaneseEras(eras), 2);
  ASSERT_EQ(eras.size(), 2u);
  EXPECT_EQ(eras[1].name, "Reiwa");
  EXPECT_TRUE(eras[1].start.IsSameDate(wxDateTime(1, wxDateTime::May, 2019)));
  EXPECT_EQ(monthName(0), "January");
  EXPECT_EQ(monthName(12), "");
  EXPECT_EQ(weekdayName(0), "Sun");
  EXPECT_EQ(weekdayName(1), "");  // not in this table
}

TEST_F(DateTest, EraWithoutADateIsNeverChosen) {
  // One entry has no comma and the other has a date that does not parse. Both are still counted
  // and stored, and the backward search must step over them to reach Reiwa: 2024 - 2019 + 1 = 6.
  table->set("jp_era3", "Broken");
  table->set("jp_era4", "Bad,not a date");
  std::vector<JapaneseEra> eras;
  EXPECT_EQ(loadJapaneseEras(eras), 4);
  EXPECT_FALSE(eras[2].start.IsValid());
  EXPECT_FALSE(eras[3].start.IsValid());
  EXPECT_EQ(formatDate(wxDateTime(1, wxDateTime::Jan, 2024), "%g"), "Reiwa6");
}

TEST(UtcTimeText, FormatsAndReadsBackInUtc) {
  wxDateTime when = wxDateTime(5, wxDateTime::Mar, 2009, 23, 59, 7).FromTimezone(wxDateTime::UTC);
  EXPECT_EQ(utcTimeText(when), "2009-03-05 23:59:07");
  wxDateTime back;
  ASSERT_TRUE(parseUtcTimeText("2009-03-05 23:59:07", back));
  EXPECT_EQ(back, when);
  // In turn: no text, no time, a month over 12, a day the month lacks, an hour over 23 and a
  // trailing character.
  for (const char* bad : {"", "2009-03-05", "2009-13-01 00:00:00", "2009-02-30 00:00:00",
                          "2009-03-05 24:00:00", "2009-03-05 10:00:00x"})
    EXPECT_FALSE(parseUtcTimeText(bad, back)) << bad;

  wxString now = utcNowText();
  ASSERT_TRUE(parseUtcTimeText(now, back));
  // The stamp drops fractions of a second and the clock moves on between the calls, so a small
  // difference is allowed.
  EXPECT_LE(std::abs((wxDateTime::Now() - back).GetSeconds().ToLong()), 2);
}

// The stamp of now is the UTC text the formatter gives for now, whatever the
// local zone (a half-hour offset here) and across a change of zone.
TEST(UtcTimeText, NowIsTheFormattersUtcTextInAnyZone) {
  // In TZ strings a positive offset lies west of Greenwich: "IST-5:30" is five and a half hours
  // ahead of UTC and "HST10" ten hours behind.
  for (const char* zone : {"IST-5:30", "UTC0", "HST10"}) {
    ScopedEnvironment tz("TZ", zone);
    tzset();
    wxString before, stamp, after;
    // Equal texts before and after mean that no second ended in between, so the stamp has to match
    // them; otherwise the round is repeated.
    do {  // the three within one second
      before = utcTimeText(wxDateTime::Now());
      stamp = utcNowText();
      after = utcTimeText(wxDateTime::Now());
    } while (before != after);
    EXPECT_EQ(stamp, before) << zone;
  }
  // The last ScopedEnvironment is gone by now, so the C library has to read TZ again.
  tzset();
}

}  // namespace

// The installation's text table must name every day and month and give every
// era a start the date parser reads.
TEST(DateNames, ShippedTextTableIsComplete) {
  IniPropSimple table(QUENVEL_SOURCE_DIR "/data/constants.ini");
  ASSERT_TRUE(table.isLoaded());
  for (const char* key : {"sunF", "monF", "tueF", "wedF", "thuF", "friF", "satF", "sun",  "mon",  "tue",
                          "wed",  "thu",  "fri",  "sat",  "janF", "febF", "marF", "aprF", "mayF", "junF",
                          "julF", "augF", "sepF", "octF", "novF", "decF", "jan",  "feb",  "mar",  "apr",
                          "may",  "jun",  "jul",  "aug",  "sep",  "oct",  "nov",  "dec"})
    EXPECT_FALSE(table.get(key).empty()) << key;
  // Declared after the table, so the swap is destroyed first and the table outlives it.
  ScopedGlobal<IniPropSimple*> tableSwap{constantsIni, &table};
  std::vector<JapaneseEra> eras;
  EXPECT_GE(loadJapaneseEras(eras), 1);
  for (size_t i = 0; i < eras.size(); ++i) {
    EXPECT_TRUE(eras[i].start.IsValid()) << eras[i].name;
    // Starts must rise strictly, because formatDate searches from the end of the list and an era
    // out of order could hide a later one.
    if (i > 0) {
      EXPECT_TRUE(eras[i].start.IsLaterThan(eras[i - 1].start)) << eras[i].name;
    }
  }
  EXPECT_EQ(formatDate(wxDateTime(5, wxDateTime::Mar, 2009), "%A, %d %B %Y"), "Thursday, 5 March 2009");
}
