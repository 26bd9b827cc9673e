#include "ui/model/monthgrid.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testsupport/command.h"

namespace {

// Python's calendar numbers weekdays from Monday (0) to Sunday (6); ours
// from Sunday. For every month of 1900-2100 and both week starts the
// weeks calendar.Calendar gives must be the first cells of our grid, and the
// grid always runs on day by day.
TEST(MonthGrid, MatchesPythonsCalendarForTwoCenturies) {
  const char* script =
      "import calendar\n"
      "for ours in (0, 1):\n"
      "  c = calendar.Calendar((ours + 6) % 7)\n"
      "  for y in range(1900, 2101):\n"
      "    for m in range(1, 13):\n"
      "      days = list(c.itermonthdates(y, m))\n"
      "      print(ours, y, m, len(days), ' '.join(d.isoformat() for d in days))\n";
  CommandResult python = runCommand({"python3", "-c", script});
  ASSERT_EQ(python.exitCode, 0) << python.err;
  std::istringstream lines(python.out);
  int months = 0;
  int first, year, month;
  size_t count;
  while (lines >> first >> year >> month >> count) {
    const std::array<CivilDate, 42> grid = monthGrid(year, month, first);
    ASSERT_LE(count, 42u);
    for (size_t i = 0; i < count; ++i) {
      std::string iso;
      lines >> iso;
      char ours[16];
      snprintf(ours, sizeof ours, "%04d-%02d-%02d", grid[i].year, grid[i].month, grid[i].day);
      ASSERT_EQ(iso, ours) << year << "-" << month << " first weekday " << first << " cell " << i;
    }
    EXPECT_EQ(weekdayOf(grid[0]), first);
    for (size_t i = 1; i < 42; ++i) ASSERT_EQ(addDays(grid[i - 1], 1), grid[i]);
    ++months;
  }
  EXPECT_EQ(months, 2 * 201 * 12);
}

TEST(MonthGrid, WeekStartsOutsideTheWeekAreReducedOnceForHeaderAndGrid) {
  struct Case {
    const char* text;
    int weekday;
  } cases[] = {{"", 0}, {"x", 0}, {"1", 1}, {" 6 ", 6}, {"7", 0}, {"8", 1}, {"-1", 6}, {"-8", 6}, {"13", 6}};
  for (const Case& c : cases) {
    const int w = firstWeekdayFromText(c.text);
    EXPECT_EQ(w, c.weekday) << c.text;
    EXPECT_EQ(weekdayHeader(w)[0], c.weekday);
    EXPECT_EQ(weekdayOf(monthGrid(2024, 9, w)[0]), c.weekday) << c.text;
  }
  EXPECT_EQ(weekdayHeader(6), (std::array<int, 7>{6, 0, 1, 2, 3, 4, 5}));
}

TEST(MonthGrid, SundayMonthsAndTheLookOfCells) {
  // September 2024 begins on a Sunday: six days earlier with Monday first.
  EXPECT_EQ(monthGrid(2024, 9, 1)[0], (CivilDate{2024, 8, 26}));
  EXPECT_EQ(monthGrid(2024, 9, 0)[0], (CivilDate{2024, 9, 1}));
  // February 2015 (28 days, begins on a Sunday) fills four rows exactly.
  const auto february = monthGrid(2015, 2, 0);
  EXPECT_EQ(february[27], (CivilDate{2015, 2, 28}));
  EXPECT_EQ(february[28], (CivilDate{2015, 3, 1}));
  const CivilDate today{2015, 3, 2};
  EXPECT_EQ(dayLook(february[29], 2, today), DayLook::today);  // red in the next month's part too
  EXPECT_EQ(dayLook(february[28], 2, today), DayLook::otherMonth);
  EXPECT_EQ(dayLook(february[3], 2, today), DayLook::inMonth);
}

}  // namespace
