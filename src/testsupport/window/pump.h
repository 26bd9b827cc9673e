// Test support for the window tests: the main loop run until a condition
// holds, the window the WebKit test programs put their controls into.
#pragma once

#include <functional>

#include <wx/string.h>

#include "testsupport/printto.h"

class wxFrame;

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

// The shown top-level window of a program built with the WebKit test main
// (made and shown at the first call).
wxFrame* testFrame();
// The engine profile folder that test main gave the browser engine.
wxString& testProfileFolder();
