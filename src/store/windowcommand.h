// Menu commands for main windows, queued from any thread onto a window's
// pending-event queue, so that they run later on the main thread.
//
// The store and server layers build on the toolkit's base library, which has
// no menu command event. At start-up the shell installs the poster that
// queues the real one: a wxCommandEvent of type wxEVT_MENU with the id, and
// SetInt, SetString and SetClientData from the command. Until a poster is
// installed (tests, tools without windows) a WindowCommandEvent with the same
// values is queued instead.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

struct WindowCommand {
  int id = 0;
  int intValue = 0;            // the command's int (for example 1 for an autosave)
  wxString text;               // the command's string
  void* clientData = nullptr;  // a record owned by the receiving handler, which deletes it
};

// The stand-in event queued while no poster is installed.
class WindowCommandEvent : public wxEvent {
 public:
  explicit WindowCommandEvent(const WindowCommand& command);
  const WindowCommand& command() const { return command_; }
  wxEvent* Clone() const override { return new WindowCommandEvent(*this); }

 private:
  WindowCommand command_;
};
wxDECLARE_EVENT(EVT_WINDOW_COMMAND, WindowCommandEvent);

// Queues the command on the target; must be safe to call from any thread.
using WindowCommandPoster = void (*)(wxEvtHandler* target, const WindowCommand& command);

// Installs the poster (null: back to the stand-in). Call before threads start.
void setWindowCommandPoster(WindowCommandPoster poster);
// Queues the command on the target's pending-event queue; thread-safe.
void postWindowCommand(wxEvtHandler* target, const WindowCommand& command);
