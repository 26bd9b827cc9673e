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

// The address the browser loads for a stored "/file/" or "file:///" link
// (also one of the page server's "/file/" addresses), read as every reader
// reads a stored link (resolveFileLink): the page server's address of the
// resolved path, or the file's standard URL ("file:///home/u/a.pdf"); any
// other address unchanged. `prefix` and `path` receive the prefix and the
// resolved path of a file address (both untouched for any other).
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
  wxString folder;             // run, or asked first: the working folder
  wxString arguments;          // the link's arguments as it gives them
  wxString errorKey;           // fail: the message to show
  // The link would start a program (an executable file), or hands a target
  // to another program together with arguments: the user is asked first
  // (openQuestion), and nothing happens unless the answer is Yes.
  bool askFirst = false;
};
// `documentFolder` is the folder a relative file link is read against. A
// request marked neverRun (the "open link in the browser" commands) hands a
// web address to the browser and a file to its default application: an
// executable file is never started, and no arguments are taken.
OpenPlan planOpenLink(const OpenFileRequest& request, const std::string& documentFolder);

// The question asked before a plan with askFirst: "s.RunProgram" with the
// program (the target), its arguments and its folder.
wxString openQuestion(const OpenPlan& plan);

// What actually opens things: the desktop's (app/desktoplauncher.h) in the
// program; tests give one that records.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Carries the plan out (browse, explore, open, run); the message key of
  // a failure ("s.OpenErrorNoAssoc", "s.OpenErrorAccess", "s.OpenError"),
  // or empty on success.
  virtual wxString launch(const OpenPlan& plan) = 0;
};

}  // namespace Posted
