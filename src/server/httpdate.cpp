/*
 * Turns a count of seconds since 1970 into date text in UTC and back, with both directions walking
 * the same httpDateFormat so that they agree on the layout. Writing goes through httpDateBytes,
 * which keeps its last result per thread; formatHttpDate only wraps those bytes in a wxString.
 * Reading goes through parseHttpDate, which moves one position through the text and does its own
 * calendar arithmetic. isNotModifiedSince builds on the parser to compare a resource's time with a
 * request header.
 */
#include "server/httpdate.h"

#include <cstdint>
#include <string>

namespace {

const char* const weekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that a leap day falls at the end of its year: January and
  // February belong to the year before. For 1970-01-01 this gives year 1969, era 4, yearOfEra 369,
  // dayOfYear 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void appendDigits(std::string& out, int value, int width) {
  if (value < 0) out.push_back('-');
  char digits[12];
  int n = 0;
  // Negated as unsigned, since negating the lowest int would overflow.
  unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < 12);
  while (n < width) digits[n++] = '0';
  while (n > 0) out.push_back(digits[--n]);
}

// Reads the English name (any case) of one of `count` names at `pos`.
bool readName(const wxString& text, size_t& pos, const char* const* names, int count, int* index) {
  for (int i = 0; i < count; ++i) {
    wxString name(names[i]);
    // The length check comes first so that a name cut off by the end of the text fails; `pos`
    // never exceeds the length, so the subtraction cannot wrap.
    if (text.length() - pos >= name.length() && text.Mid(pos, name.length()).IsSameAs(name, false)) {
      pos += name.length();
      *index = i;
      return true;
    }
  }
  return false;
}

// Reads 1 to maxDigits decimal digits at `pos` into a value from low to high.
bool readNumber(const wxString& text, size_t& pos, int maxDigits, int low, int high, int* value) {
  int v = 0, digits = 0;
  while (digits < maxDigits && pos < text.length() && text[pos] >= '0' && text[pos] <= '9') {
    v = v * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  // On failure `pos` may already have moved past digits; the caller gives up on the whole text
  // then.
  if (digits == 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t'; }

}  // namespace

// The reference stays valid for the calling thread, but its text changes when that thread asks for
// another second. A time gmtime_r cannot convert yields an empty string and leaves the kept text
// alone.
const std::string& httpDateBytes(time_t seconds) {
  // Every answer carries the date: the text of the last second asked for is
  // kept, one per thread, since answers of one second share it.
  thread_local time_t lastSeconds = -1;
  thread_local std::string lastText;
  static const std::string noDate;
  // -1 also marks "nothing kept yet", so that second is formatted anew on each call.
  if (seconds == lastSeconds && seconds != -1) return lastText;
  struct tm t;
  if (!gmtime_r(&seconds, &t)) return noDate;
  std::string out;
  for (const wchar_t* at = httpDateFormat; *at; ++at) {
    if (*at != L'%' || at[1] == 0) {
      out.push_back(char(*at));
      continue;
    }
    switch (*++at) {
      case L'a': out += weekdayNames[t.tm_wday]; break;
      case L'b': out += monthNames[t.tm_mon]; break;
      case L'd': appendDigits(out, t.tm_mday, 2); break;
      case L'Y': appendDigits(out, t.tm_year + 1900, 1); break;
      case L'H': appendDigits(out, t.tm_hour, 2); break;
      case L'M': appendDigits(out, t.tm_min, 2); break;
      case L'S': appendDigits(out, t.tm_sec, 2); break;
      default: out.push_back(char(*at)); break;
    }
  }
  lastSeconds = seconds;
  lastText = std::move(out);
  return lastText;
}

wxString formatHttpDate(time_t seconds) {
  const std::string& text = httpDateBytes(seconds);
  return wxString::FromAscii(text.data(), text.size());
}

// `*seconds` is written only on success.
bool parseHttpDate(const wxString& text, time_t* seconds) {
  const wxString pattern(httpDateFormat);
  int weekday = 0, day = 1, month = 0, year = 1970, hour = 0, minute = 0, second = 0;
  size_t pos = 0;
  for (size_t i = 0; i < pattern.length(); ++i) {
    wxUniChar p = pattern[i];
    if (p == ' ') {  // a blank of the format stands for any run of blanks
      while (pos < text.length() && isBlank(text[pos])) ++pos;
      continue;
    }
    if (p != '%' || i + 1 == pattern.length()) {
      if (pos >= text.length() || text[pos] != p) return false;
      ++pos;
      continue;
    }
    bool ok = false;
    switch (static_cast<char>(pattern[++i].GetValue())) {
      case 'a': ok = readName(text, pos, weekdayNames, 7, &weekday); break;
      case 'b': ok = readName(text, pos, monthNames, 12, &month); break;
      case 'd': ok = readNumber(text, pos, 2, 1, 31, &day); break;
      case 'Y': ok = readNumber(text, pos, 4, 0, 9999, &year); break;
      case 'H': ok = readNumber(text, pos, 2, 0, 23, &hour); break;
      case 'M': ok = readNumber(text, pos, 2, 0, 59, &minute); break;
      // 60 admits a leap second, which counts as the first second of the next minute.
      case 'S': ok = readNumber(text, pos, 2, 0, 60, &second); break;
      default: ok = pos < text.length() && text[pos++] == pattern[i]; break;
    }
    if (!ok) return false;
  }
  while (pos < text.length() && isBlank(text[pos])) ++pos;
  if (pos != text.length()) return false;
  *seconds =
      static_cast<time_t>(daysFromCivil(year, month + 1, day) * 86400 + hour * 3600 + minute * 60 + second);
  return true;
}

bool isNotModifiedSince(time_t resourceSeconds, const wxString& ifModifiedSince) {
  time_t since = 0;
  // A missing or unreadable date counts as modified.
  if (ifModifiedSince.empty() || !parseHttpDate(ifModifiedSince, &since)) return false;
  return resourceSeconds <= since;
}
