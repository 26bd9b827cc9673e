/*
 * Holds the window-free arithmetic and texts behind menu commands. Update addresses and the about
 * box both go through fillFormat, which fills placeholders by position, so the order of the values
 * matters. The about text also draws on the build's version and on the compiler's date, rewritten
 * in ISO form.
 */
#include "app/model/toolcommands.h"

#include <cstring>

#include "core/commands.h"

#ifndef QUENVEL_VERSION
#define QUENVEL_VERSION "0"
#endif

namespace Tools {

namespace {

// The three texts of the about box that are ours to choose.
constexpr const char* makerName = "The Quenvel developers";
constexpr const char* makerAddress = "https://www.example.org/quenvel";
constexpr const char* rightsNotice = "Copyright (C) 2026 The Quenvel developers. All rights reserved.";

// The nine placeholders are filled in the order of the list in aboutText, so a change to one needs
// the same change in the other.
constexpr const char* aboutFormat =
    "Quenvel\nPersonal organizer, outliner with web browser.\n\nVersion %s as of %s\n%s\nManufactured by "
    "%s\n%s\n\nBased on %s\nDatabase engine: SQLite %s\nXUL Runner : %s - %s";

}  // namespace

PaneSize resetLayoutBestSize(int clientWidth, int clientHeight) {
  return {clientWidth / 3 - 3, clientHeight / 2 - 20};
}

int toggledGroupLayout(int glay) { return glay == 0 ? 1 : 0; }

std::optional<size_t> windowListIndex(int id) {
  // The upper bound is exclusive: ids 1313 to 1412 give 0 to 99. Testing before the cast matters,
  // since a negative difference would become a huge size_t.
  if (id < cmd::windowBase || id >= cmd::windowBase + cmd::windowCount) return std::nullopt;
  return size_t(id - cmd::windowBase);
}

wxString fillFormat(const wxString& format, const std::vector<wxString>& values) {
  wxString out;
  size_t next = 0;
  for (auto at = format.begin(); at != format.end(); ++at) {
    auto after = at;
    ++after;
    // Only these two pairs are consumed; any other "%", even a last one, is copied alone. Inserted
    // values are not scanned again, so "%s%s" with "%s" and "%n%x" gives "%s%n%x".
    if (*at == '%' && after != format.end() && (*after == 's' || *after == '%')) {
      if (*after == '%')
        out += '%';
      else if (next < values.size())
        out += values[next++];
      at = after;
      continue;
    }
    out += *at;
  }
  return out;
}

wxString updatePageAddress(const wxString& format, const wxString& version) {
  return fillFormat(format, {version});
}

wxString updateCheckDay(const wxString& dateFormat, const wxDateTime& now) {
  wxDateTime day = now;
  day.ResetTime();
  return day.Format(dateFormat, wxDateTime::Local);
}

wxString productVersion() { return QUENVEL_VERSION; }

wxString buildDate() { return isoDateOfCompilerDate(__DATE__); }

wxString isoDateOfCompilerDate(const char* compilerDate) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Null is tested before strlen, and the length of 11 makes the fixed offsets below valid: day at
  // 4, year at 7.
  if (!compilerDate || std::strlen(compilerDate) != 11 || compilerDate[3] != ' ' || compilerDate[6] != ' ')
    return {};
  int month = 0;
  while (month < 12 && std::strncmp(compilerDate, months[month], 3) != 0) ++month;
  if (month == 12) return {};
  long day = 0, year = 0;
  // A one-digit day is padded with a space, so "Jan  5 2027" yields " 5", which is stripped before
  // conversion.
  if (!wxString(compilerDate + 4, 2).Strip(wxString::leading).ToLong(&day) ||
      !wxString(compilerDate + 7, 4).ToLong(&year) || day < 1 || day > 31)
    return {};
  return wxString::Format("%04ld-%02d-%02ld", year, month + 1, day);
}

wxString aboutText(const AboutValues& values) {
  return fillFormat(aboutFormat, {productVersion(), buildDate(), rightsNotice, makerName, makerAddress,
                                  values.toolkit, values.sqlite, values.milestone, values.buildId});
}

}  // namespace Tools
