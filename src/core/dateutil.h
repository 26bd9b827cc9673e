// Dates: the stored UTC text form and the local display form driven by the text table.
#pragma once

#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

// The form of stored times, and of stored objects' times shown in local time.
inline constexpr const char* timestampFormat = "%Y-%m-%d %H:%M:%S";

// The stored time form (timestampFormat) of `when` in UTC.
wxString utcTimeText(const wxDateTime& when);
// utcTimeText of the current time.
wxString utcNowText();
// Reads the stored UTC form back; false (when left invalid) for other text.
bool parseUtcTimeText(const wxString& text, wxDateTime& when);

// One era of the Japanese calendar: its name and its first day.
struct JapaneseEra {
  wxString name;
  wxDateTime start;  // invalid when the text table's date did not parse
};

// The date in local time written by the pattern: %A %B full weekday and month
// names, %a %b short ones (from the text table), %D %M two-digit day and month,
// %d %m without leading zero, %Y year, %g Japanese era name and year; any other
// "%x" gives x, a final lone "%" is copied.
wxString formatDate(const wxDateTime& date, const wxString& pattern);
// The text of the full month key ("janF" ... "decF") for 0-11; empty otherwise.
wxString monthName(int index);
// The text of the short weekday key ("sun" ... "sat") for 0-6, Sunday first.
wxString weekdayName(int index);
// Appends the eras "jp_era1", "jp_era2", ... of the text table ("name,date"),
// oldest first, up to the first empty text; returns how many were read.
int loadJapaneseEras(std::vector<JapaneseEra>& eras);
