// The switches of scripted runs (the window tests, benchmarks, scripts): read
// from the environment once, first thing in main(), and kept for the whole
// run. An ordinary start sets none of them and behaves as a user expects.
//
//   QUENVEL_NONINTERACTIVE  no dialog waits for a click: messages go to
//                           standard error and are answered OK (No to a
//                           question to save), file dialogs are cancelled.
//   QUENVEL_TRACE_STARTUP   lines on standard error that tell what the program
//                           does ("quenvel: start-up: ...", pages loaded).
//   QUENVEL_TEST_PASSWORD   test seam: the password a non-interactive run
//                           answers a document's password prompt with.
//
// A switch counts as set when its variable is present, even empty. The other
// test seam of the program, the store's `testSeamFileReplaceStep`, is set only
// by the store's own tests, never from the environment.
#pragma once

#include <functional>

#include <wx/string.h>

struct RunSwitches {
  bool nonInteractive = false;
  bool traceStartup = false;
  // Empty when not given; never printed.
  wxString testSeamPassword;
};

// The switches as `lookup` (the environment's getenv in the program) gives
// them: a null answer is a variable that is not set.
RunSwitches readRunSwitches(const std::function<const char*(const char*)>& lookup);

// The switches of this run: all off until main() reads the environment;
// tests that drive windows in their own process set what they need.
extern RunSwitches runSwitches;
