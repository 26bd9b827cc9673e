// The poster the page server's threads are given: a window command becomes
// the menu command event the windows handle.
#pragma once

#include <wx/event.h>

#include "store/windowcommand.h"

// Queues the command on the target; safe from any thread.
void postMenuCommand(wxEvtHandler* target, const WindowCommand& command);
