#pragma once
// Shared helpers of the browser control's tests.
#include <functional>
#include <wx/wx.h>

// The shown top-level window the tests put their controls into.
wxFrame* testFrame();
// The profile folder the test program gave the engine.
wxString& testProfileFolder();
// Runs the main loop until done() holds or timeoutMs passes; true when it held.
// The default allows for a machine loaded many times over its CPUs.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 60000);
// Runs the main loop for ms milliseconds.
void pumpFor(int ms);

// Readable wxString values in test failure messages.
#include <ostream>
inline void PrintTo(const wxString& s, std::ostream* os) { *os << '"' << s.utf8_str().data() << '"'; }
