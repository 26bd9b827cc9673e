/*
 * Converts between wxDateTime and two kinds of text: the fixed UTC form used for stored times, and
 * local dates written from a pattern with names from the text table. The layout of the UTC form
 * stands in three places that must change together: timestampFormat, the snprintf call in
 * utcNowText and the sscanf call in parseUtcTimeText. Names are looked up by key when they are
 * needed, and the eras are read only when a pattern holds %g. The last stamp of utcNowText, held
 * per thread, is the one thing remembered between calls.
 */
#include "core/dateutil.h"

#include <cstdio>
#include <ctime>

#include "core/inipropsimple.h"
#include "core/utf8text.h"

static const char* const kUtcFormat = timestampFormat;

wxString utcTimeText(const wxDateTime& when) { return when.Format(kUtcFormat, wxDateTime::UTC); }

// The clock read and broken down in UTC directly: going through the local
// time (as wxDateTime::Now does) checks the time-zone file on every call,
// and nodes take a stamp each when they are made. The text of the last
// second is kept for the many calls within one second.
wxString utcNowText() {
  // One pair per thread, so the text is reused without a lock.
  thread_local time_t lastSecond = -1;
  thread_local wxString lastText;
  time_t now = time(nullptr);
  if (now == lastSecond) return lastText;
  struct tm parts;
  if (!gmtime_r(&now, &parts)) return utcTimeText(wxDateTime::Now());
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
           parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  // The second is recorded after its text: if building the text throws, the old pair still
  // matches.
  lastText = wxString::FromAscii(text);
  lastSecond = now;
  return lastText;
}

bool parseUtcTimeText(const wxString& text, wxDateTime& when) {
  int y, mo, d, h, mi, s;
  char tail;
  std::string bytes = encodeUtf8(text);
  // The %c catches trailing text: "10:00:00x" gives seven conversions, not six. The month is
  // checked before GetNumberOfDays uses it, and "2009-02-30" fails there because 30 > 28. "%2d"
  // also accepts a sign, hence the tests for negative values.
  if (sscanf(bytes.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6 || mo < 1 ||
      mo > 12 || d < 1 || d > wxDateTime::GetNumberOfDays(wxDateTime::Month(mo - 1), y) || h > 23 ||
      mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) {
    when = wxDateTime();
    return false;
  }
  // The constructor takes the fields as local time; FromTimezone then shifts the result so that
  // they count as UTC.
  when = wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y, wxDateTime::wxDateTime_t(h),
                    wxDateTime::wxDateTime_t(mi), wxDateTime::wxDateTime_t(s))
             .FromTimezone(wxDateTime::UTC);
  return when.IsValid();
}

// The order is that of wxDateTime::WeekDay, whose values index both weekday tables directly.
static const char* const kFullWeekday[] = {"sunF", "monF", "tueF", "wedF", "thuF", "friF", "satF"};
static const char* const kShortWeekday[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
static const char* const kFullMonth[] = {"janF", "febF", "marF", "aprF", "mayF", "junF",
                                         "julF", "augF", "sepF", "octF", "novF", "decF"};
static const char* const kShortMonth[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};

wxString monthName(int index) {
  return index >= 0 && index < 12 ? constantText(kFullMonth[index]) : wxString();
}

wxString weekdayName(int index) {
  return index >= 0 && index < 7 ? constantText(kShortWeekday[index]) : wxString();
}

int loadJapaneseEras(std::vector<JapaneseEra>& eras) {
  int count = 0;
  // The first gap ends the list: without "jp_era2", an existing "jp_era3" is not reached.
  for (int i = 1;; ++i) {
    wxString text = optionalConstantText(wxString::Format("jp_era%d", i));
    if (text.empty()) break;
    JapaneseEra era;
    size_t comma = text.find(',');
    era.name = text.substr(0, comma);
    if (comma != wxString::npos) {
      // Further comma-separated fields after the date are ignored.
      wxString second = text.substr(comma + 1);
      second = second.BeforeFirst(',');
      wxString::const_iterator end;
      if (!era.start.ParseDate(second, &end)) era.start = wxDateTime();
    }
    eras.push_back(era);
    ++count;
  }
  return count;
}

// The era name and the year of the era; empty when no era had begun.
static wxString eraText(const wxDateTime& date, const wxDateTime::Tm& local,
                        const std::vector<JapaneseEra>& eras) {
  // Runs from the newest era back, so the first one begun by the date is the right one, provided
  // the list is oldest first. 30 April 2019 passes over an era starting on 1 May 2019 and takes
  // the one from 1989: 2019 - 1989 + 1 = 31.
  for (auto era = eras.rbegin(); era != eras.rend(); ++era) {
    if (!era->start.IsValid() || era->start.IsLaterThan(date)) continue;
    return wxString::Format("%s%d", era->name, local.year - era->start.GetYear() + 1);
  }
  return wxString();
}

wxString formatDate(const wxDateTime& date, const wxString& pattern) {
  wxDateTime::Tm local = date.GetTm(wxDateTime::Local);
  int weekday = int(date.GetWeekDay(wxDateTime::Local)), month = int(local.mon);
  std::vector<JapaneseEra> eras;
  bool erasLoaded = false;
  wxString out;
  for (size_t i = 0; i < pattern.length(); ++i) {
    wxUniChar c = pattern[i];
    if (c != '%' || i + 1 == pattern.length()) {
      out += c;
      continue;
    }
    wxUniChar code = pattern[++i];
    switch (code.GetValue()) {
      case 'A': out += constantText(kFullWeekday[weekday]); break;
      case 'B': out += constantText(kFullMonth[month]); break;
      case 'D': out += wxString::Format("%02d", local.mday); break;
      case 'M': out += wxString::Format("%02d", month + 1); break;
      case 'Y': out += wxString::Format("%d", local.year); break;
      case 'a': out += constantText(kShortWeekday[weekday]); break;
      case 'b': out += constantText(kShortMonth[month]); break;
      case 'd': out += wxString::Format("%d", local.mday); break;
      case 'm': out += wxString::Format("%d", month + 1); break;
      case 'g':
        // The flag, unlike a test for an empty list, also prevents a second read when the table
        // has no eras.
        if (!erasLoaded) loadJapaneseEras(eras), erasLoaded = true;
        out += eraText(date, local, eras);
        break;
      default: out += code; break;
    }
  }
  return out;
}
