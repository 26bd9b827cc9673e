// Shared helpers of the page view's tests.
#pragma once

#include <functional>
#include <ostream>

#include <wx/wx.h>

// The shown top-level window the tests put their pages into.
wxFrame* testFrame();
// Runs the main loop until done() holds or timeoutMs passes; true when it held.
// The default allows for a machine loaded many times over its CPUs.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 60000);
void pumpFor(int ms);
// Runs at once what the toolkit leaves for idle time: queued events and the
// deletion of destroyed windows (a fixed wait may end first on a loaded machine).
void settle();

inline void PrintTo(const wxString& s, std::ostream* os) { *os << '"' << s.utf8_str().data() << '"'; }
