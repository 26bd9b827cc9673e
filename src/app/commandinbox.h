// What a main window does with the commands queued to it (from the pages,
// the tree, the page server, the start-up, the hand-over) while it closes:
// once its close has begun none of them runs on it; they are held while the
// window may still stay, run in order when the close is cancelled, and
// dropped, their records deleted, once the window goes. It also keeps the
// posted commands' own state: the one saved-login prompt at a time and the
// launcher that opens links outside the program.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>

namespace Posted {
class Launcher;
}

class CommandInbox {
 public:
  // The inbox of `window` (the commands held are queued back to it).
  explicit CommandInbox(wxEvtHandler& window) : window(window) {}
  ~CommandInbox();

  // True when the event is a command the inbox took (held or dropped) instead
  // of the window; every other event goes on.
  bool intercept(wxEvent& event);
  // The close has begun: from now on the commands are held.
  void closeBegins() { closing = true; }
  // The close was cancelled: the held commands run now, in order.
  void closeCancelled();
  // The window goes: the held commands and every later one are dropped.
  void closeDecided();
  bool isClosing() const { return closing; }

  // Deletes the record a dropped command carries and tells it in scripted runs.
  static void dropCommand(wxEvent& event);

  // One saved-login prompt at a time, over every window: false while one is open.
  static bool beginLoginPrompt();
  static void endLoginPrompt();

  // The launcher of links and files: the desktop's unless a test gave one.
  Posted::Launcher& launcher();
  void setTestSeamLauncher(Posted::Launcher* launcher) { testSeamLauncher = launcher; }

 private:
  wxEvtHandler& window;
  bool closing = false;  // the window's close has begun: no command runs on it
  bool closed = false;   // its close was decided: it is being destroyed
  std::vector<std::unique_ptr<wxEvent>> held;
  Posted::Launcher* testSeamLauncher = nullptr;
  static inline bool loginPromptOpen = false;
};
