// Test support for the window tests: the main loop run until a condition
// holds, the window the WebKit test programs put their controls into.
#pragma once

#include <functional>

#include <wx/string.h>

#include "testsupport/printto.h"

class wxFrame;
class wxWindow;

// How long a test waits by default for what it expects to happen: a machine
// loaded many times over its CPUs takes a minute for what a quiet one does at once.
constexpr int kPumpTimeoutMs = 60000;

// Runs the main loop (the toolkit's queued events included) until done()
// holds or timeoutMs passes; true when it held.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = kPumpTimeoutMs);
// Runs the main loop for ms milliseconds.
void pumpFor(int ms);
// Runs at once what the toolkit leaves for idle time: queued events and the
// deletion of destroyed windows (a fixed wait may end first on a loaded machine).
void settle();
// Destroys every top-level window but `keep` and runs the loop until the
// toolkit has deleted them; false when some are still there after the time.
// A destroyed window waits for idle time: one a test leaves for later stays
// on the display, where tests look for the real program's windows, and is
// deleted inside whatever test runs next, after its test's stores are gone.
bool destroyTopLevelWindows(wxWindow* keep = nullptr, int timeoutMs = kPumpTimeoutMs);

// The toolkit's clipboard reads (wxTheClipboard: the tree's node paste) wait
// for their answer in a loop that also runs the browser engine and handles
// clipboard notices; one that meets a notice that the program lost the
// clipboard ends early, and its answer,
// arriving later, is taken for another read's or meets none (the toolkit's
// "alien clipboard" assertion). settleClipboard waits until the X server
// has sent this program every notice so far and handles them now, outside
// any read: call it after another program (xclip, clearClipboard) took the
// clipboard and before the program reads it.
void settleClipboard();
// A window of this program owns the CLIPBOARD selection (the engine's copy,
// made in its own process, has reached this one).
bool thisProgramOwnsTheClipboard();

// The shown top-level window of a program built with the WebKit test main
// (made and shown at the first call).
wxFrame* testFrame();
// The engine profile folder that test main gave the browser engine.
wxString& testProfileFolder();

// Real key input through the X server can be lost before the program sees
// it (a loaded server, a focus change in flight). KeyArrivals sees every key
// press the program's windows receive (the char hook or the key-down, before
// any handler) while it lives.
class KeyArrivals {
 public:
  KeyArrivals();
  ~KeyArrivals();
  KeyArrivals(const KeyArrivals&) = delete;
  KeyArrivals& operator=(const KeyArrivals&) = delete;
  // Events of presses of the key code (a wx key code) received so far: one
  // press can count twice (hook and key-down).
  int count(int keyCode) const;
  // Sends the key (with the wxUIActionSimulator) until one press of it has
  // arrived, at most `tries` times; false when none did. A press that did
  // arrive is never sent again, so a key is acted on once.
  bool press(int keyCode, int modifiers = 0, int tries = 3);

 private:
  struct Filter;
  Filter* filter;
};
