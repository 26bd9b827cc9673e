// What the main window decides for the commands posted to it, without a
// window: which node or address a link opens, which zoom step a wheel
// turn reaches, how long a tip stays, and how a link or file is opened
// outside the program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

class PropSimple;
struct OpenFileRequest;

namespace Posted {

// The next zoom step from `current` for a wheel turn: the walk stops at the
// first step not below the zoom, then goes one step on (delta < 1) or back;
// none when the zoom is above every step or the step leaves the list.
std::optional<int> zoomStep(int current, const std::vector<int>& steps, int delta);

// "group/node", optionally followed by "#anchor" (the "/app/shownode" text).
struct GotoTarget {
  int32_t nodeId = 0;
  wxString anchor;  // from the first "#" to the end; empty without one
};
// None unless the text has exactly two parts separated by "/".
std::optional<GotoTarget> parseGotoLink(const wxString& text);

// How long a tip posted with `duration` (0: the setting "tipDuration",
// defaults 5000 for an empty text and 60000 for any other) stays.
int tipDuration(const wxString& text, int duration, const PropSimple* settings);

// A "/file/" or "file:///" address whose path is relative made absolute
// against the document's folder ("~./" read as "../"), written with "/";
// any other address unchanged. `prefix` and `path` receive the two parts of
// a file address (both empty for any other).
wxString resolveFileUrl(const wxString& url, const std::string& documentFolder, wxString* prefix = nullptr,
                        wxString* path = nullptr);

// The address a browser window opens for a link address (1414): a file
// address resolved; a local text file through the page server's "/file/"
// with its path percent-encoded.
wxString webWindowUrl(const wxString& url, const std::string& documentFolder, unsigned port);

// How a link or file (1415) is opened. Nothing goes through a shell command
// line: an address goes to the default browser, a document opens in the
// program, a folder or file goes to its default application, and a program
// is started with an argument vector.
struct OpenPlan {
  enum class Op { document, browse, explore, open, run, fail } op = Op::fail;
  wxString target;             // the address, or the decoded path with "/"
  std::vector<wxString> argv;  // run: the program, then its arguments
  wxString folder;             // run: the working folder
  wxString errorKey;           // fail: the message to show
};
OpenPlan planOpenLink(const OpenFileRequest& request);

// What actually opens things; tests give one that records.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Carries the plan out (browse, explore, open, run); the message key of
  // a failure ("s.OpenErrorNoAssoc", "s.OpenErrorAccess", "s.OpenError"),
  // or empty on success.
  virtual wxString launch(const OpenPlan& plan) = 0;
};
// The desktop's: the default browser and applications through GIO, programs
// through an argument vector.
Launcher& desktopLauncher();

}  // namespace Posted
