// Keeping a window the program places on the screen the user has.
#pragma once

class wxWindow;

// Moves the top-level window, and cuts it down where it is larger, so that it
// lies inside the work area (wxDisplay::GetClientArea) of the monitor that
// shows it, or of its parent's monitor when it is on none yet.
void keepInsideWorkArea(wxWindow* window);
