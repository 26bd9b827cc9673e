// What the Tools, Windows and Help commands of the main window decide
// without a window: the panes' best size after a layout reset, the groups
// bar's next orientation, the window of a window-list item, the update
// page's address and the date of an update check, and the about text.
// Formats of the text table get their values by replacing their "%s" as
// text: a value (or a format read from a data file) is never run through
// printf-style formatting.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

namespace Tools {

// The tree and group panes' best size after a layout reset of a client
// area w by h: (w / 3 - 3, h / 2 - 20), in integer arithmetic.
struct PaneSize {
  int width = 0;
  int height = 0;
};
PaneSize resetLayoutBestSize(int clientWidth, int clientHeight);

// The groups bar's "Glay" after the orientation command: 1 (horizontal)
// when it was 0, else 0.
int toggledGroupLayout(int glay);

// The index in the window list of a Windows menu item; none outside its range.
std::optional<size_t> windowListIndex(int id);

// The format with each "%s" in turn replaced by the next value ("" once
// they run out) and "%%" written as "%"; nothing else of the format and
// nothing of a value is read as a format.
wxString fillFormat(const wxString& format, const std::vector<wxString>& values);

// The update page's address: "upd.URL" with the version for its "%s".
wxString updatePageAddress(const wxString& format, const wxString& version);
// The day of an update check: `now` in local time at 00:00:00, formatted
// with `dateFormat` ("upd.Date", the toolkit's strftime-like date format).
wxString updateCheckDay(const wxString& dateFormat, const wxDateTime& now);

// The program's build constants.
wxString productVersion();
// The day of the build as "%Y-%m-%d".
wxString buildDate();
// The compiler's __DATE__ ("Dec 16 2026", "Jan  5 2027") as "%Y-%m-%d";
// empty when it is no such date.
wxString isoDateOfCompilerDate(const char* compilerDate);

// What the about box names besides the build constants.
struct AboutValues {
  wxString toolkit;    // the GUI toolkit's name and version
  wxString sqlite;     // the linked SQLite library's version
  wxString milestone;  // the browser engine's version
  wxString buildId;    // the engine's version the program was built against
};
// The about box's text.
wxString aboutText(const AboutValues& values);

}  // namespace Tools
