// The month grid of the date picker without a window: 42 days (six weeks)
// that begin on the week's first day and hold the whole month, and how each
// cell looks. Dates are civil dates (proleptic Gregorian), free of time zones
// and daylight-saving shifts.
#pragma once

#include <array>

#include <wx/string.h>

struct CivilDate {
  int year = 1970, month = 1, day = 1;  // month 1-12
  bool operator==(const CivilDate& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

// The text table's first weekday (0 Sunday ... 6 Saturday) reduced into 0-6
// (7 is Sunday again, -1 Saturday), so the header and the grid always agree.
int normalizedWeekday(long weekday);
// The text of "weekday1" as a number, 0 when it is missing or no number,
// then reduced by normalizedWeekday.
int firstWeekdayFromText(const wxString& text);

// 0 Sunday ... 6 Saturday.
int weekdayOf(const CivilDate& date);
CivilDate addDays(const CivilDate& date, long days);

// The 42 cells of the month in reading order: the first is the last
// `firstWeekday` on or before the month's first day.
std::array<CivilDate, 42> monthGrid(int year, int month, int firstWeekday);

// The header's weekday indexes (0 Sunday) from `firstWeekday` on.
std::array<int, 7> weekdayHeader(int firstWeekday);

enum class DayLook { today, inMonth, otherMonth };
DayLook dayLook(const CivilDate& cell, int shownMonth, const CivilDate& today);
