#pragma once
// The one synchronous script runner of the browser controls. It starts
// WebKit's JavaScript evaluation and then drives the GLib main context itself
// until the value arrives or the time-out passes; runs may nest (a handler
// that runs during the wait may run a script of its own) up to a fixed depth,
// beyond which a run fails at once instead of piling up loops.
#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

struct ScriptOutcome {
  bool ok = false;
  std::string value;  // UTF-8 text of the script's value ("" for undefined/null)
  std::string error;  // UTF-8 message when ok is false
};

class ScriptRunner {
 public:
  static constexpr int maxDepth = 8;
  // The isolated script world of the control's own scripts (the page's
  // scripts cannot see or change what lives there; the DOM is shared).
  static constexpr const char* world = "quenvel";

  // Runs UTF-8 code in the control's world of the view and waits for its value.
  static ScriptOutcome run(WebKitWebView* view, const std::string& code, int timeoutMs);
  // Drives the main context until done() holds or timeoutMs passes; counts
  // as a waiting run. True when done() held.
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs);
  // How many runs are waiting right now (0 outside any run).
  static int depth();
  // Called each time the outermost waiting run has returned.
  static void setAfterOutermost(void (*callback)());
};
