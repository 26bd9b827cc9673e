// The shell's message box for start-up, hand-over and open failures (before
// and beside the main window). In a non-interactive run (app/model/runswitches.h)
// the text goes to standard error instead and the box answers OK, so that
// nothing waits for a click.
#pragma once

#include <wx/string.h>

class wxWindow;

// Shows the text with the caption and the toolkit's message-box style;
// returns the toolkit's code of the pressed button (wxOK when not shown).
int shellMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);

// Writes "quenvel: " and the text as one line on standard error when the run
// traces (app/model/runswitches.h): scripted runs and the window tests read what
// the program does from these lines.
void traceLine(const wxString& text);
// The toolkit's log messages (the diagnostics of the lower layers) go to
// standard error, never into message boxes: what the user must see is shown
// by the program's own message boxes.
void routeToolkitLogToStderr();
