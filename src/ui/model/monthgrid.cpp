/*
 * Does calendar arithmetic on plain day numbers: a date becomes a count of days, is shifted, and
 * is turned back. The two conversions are inverses that share one offset and a year starting in
 * March, so they must change together.
 */
#include "ui/model/monthgrid.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (the usual era-based
// conversion, valid far beyond the years a calendar shows).
long daysFromCivil(int y, int m, int d) {
  // January and February count to the previous year, which puts the leap day last.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: -1 gives era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  CivilDate date;
  date.day = int(doy - (153 * mp + 2) / 5 + 1);
  date.month = int(mp < 10 ? mp + 3 : mp - 9);
  date.year = int(yoe + era * 400 + (date.month <= 2));
  return date;
}

}  // namespace

// The second remainder handles negatives: -8 gives -1, then 6.
int normalizedWeekday(long weekday) { return int(((weekday % 7) + 7) % 7); }

int firstWeekdayFromText(const wxString& text) {
  long value = 0;
  if (!text.Strip(wxString::both).ToLong(&value)) value = 0;
  return normalizedWeekday(value);
}

int weekdayOf(const CivilDate& date) {
  // 1970-01-01 was a Thursday (4).
  return normalizedWeekday(daysFromCivil(date.year, date.month, date.day) + 4);
}

CivilDate addDays(const CivilDate& date, long days) {
  return civilFromDays(daysFromCivil(date.year, date.month, date.day) + days);
}

std::array<CivilDate, 42> monthGrid(int year, int month, int firstWeekday) {
  const CivilDate first{year, month, 1};
  // September 2024 starts on Sunday; with Monday first, 0 - 1 becomes 6 days back.
  const int offset = normalizedWeekday(weekdayOf(first) - normalizedWeekday(firstWeekday));
  std::array<CivilDate, 42> cells;
  // At most 6 leading days plus 31 stay within 42 cells.
  const long start = daysFromCivil(year, month, 1) - offset;
  for (int i = 0; i < 42; ++i) cells[size_t(i)] = civilFromDays(start + i);
  return cells;
}

std::array<int, 7> weekdayHeader(int firstWeekday) {
  std::array<int, 7> names;
  for (int i = 0; i < 7; ++i) names[size_t(i)] = normalizedWeekday(firstWeekday + i);
  return names;
}

DayLook dayLook(const CivilDate& cell, int shownMonth, const CivilDate& today) {
  if (cell == today) return DayLook::today;
  return cell.month == shownMonth ? DayLook::inMonth : DayLook::otherMonth;
}
