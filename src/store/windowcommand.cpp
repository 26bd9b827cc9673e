#include "store/windowcommand.h"

#include <atomic>

wxDEFINE_EVENT(EVT_WINDOW_COMMAND, WindowCommandEvent);

namespace {
std::atomic<WindowCommandPoster> installedPoster{nullptr};
}  // namespace

WindowCommandEvent::WindowCommandEvent(const WindowCommand& command)
    : wxEvent(command.id, EVT_WINDOW_COMMAND), command_(command) {}

void setWindowCommandPoster(WindowCommandPoster poster) { installedPoster = poster; }

void postWindowCommand(wxEvtHandler* target, const WindowCommand& command) {
  if (!target) return;
  if (WindowCommandPoster poster = installedPoster.load()) {
    poster(target, command);
    return;
  }
  wxQueueEvent(target, new WindowCommandEvent(command));
}
