#include "testsupport/window/pump.h"

#include <gdk/gdk.h>
#include <glib.h>
#include <map>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (wxTheApp) wxTheApp->ProcessPendingEvents();  // posted commands, CallAfter
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void pumpFor(int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  pumpUntil([end] { return g_get_monotonic_time() >= end; }, ms + 1000);
}

void settle() {
  if (!wxTheApp) return;
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

bool destroyTopLevelWindows(wxWindow* keep, int timeoutMs) {
  auto onlyKept = [keep] {
    for (wxWindow* window : wxTopLevelWindows)
      if (window != keep) return false;
    return true;
  };
  for (wxWindow* window : wxTopLevelWindows)
    if (window != keep && !wxPendingDelete.Member(window)) window->Destroy();
  const bool gone = pumpUntil(
      [&] {
        settle();
        return onlyKept();
      },
      timeoutMs);
  // The toolkit's requests that take the windows off the display wait in its
  // connection's buffer until the loop runs again; a test that runs none (one
  // of the real program) would find them still mapped. Send them and wait
  // until the server has done them.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  return gone;
}

void settleClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  if (!wxTheApp || !display) return;
  gdk_display_sync(display);
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
}

bool thisProgramOwnsTheClipboard() {
  return gdk_display_get_default() &&
         gdk_selection_owner_get(gdk_atom_intern_static_string("CLIPBOARD")) != nullptr;
}

wxString& testProfileFolder() {
  static wxString folder;
  return folder;
}

struct KeyArrivals::Filter : wxEventFilter {
  std::map<int, int> presses;
  int FilterEvent(wxEvent& event) override {
    // A dialog takes Escape and Return at the hook, before any key-down.
    if (event.GetEventType() == wxEVT_KEY_DOWN || event.GetEventType() == wxEVT_CHAR_HOOK)
      ++presses[static_cast<wxKeyEvent&>(event).GetKeyCode()];
    return Event_Skip;
  }
};

KeyArrivals::KeyArrivals() : filter(new Filter) { wxEvtHandler::AddFilter(filter); }

KeyArrivals::~KeyArrivals() {
  wxEvtHandler::RemoveFilter(filter);
  delete filter;
}

int KeyArrivals::count(int keyCode) const {
  auto found = filter->presses.find(keyCode);
  return found == filter->presses.end() ? 0 : found->second;
}

bool KeyArrivals::press(int keyCode, int modifiers, int tries) {
  // Letters arrive as their capital's key code.
  const int code = keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode;
  const int before = count(code);
  wxUIActionSimulator input;
  for (int i = 0; i < tries; ++i) {
    input.Char(keyCode, modifiers);
    // A press in flight takes its time on a loaded machine; a lost one never comes.
    if (pumpUntil([&] { return count(code) > before; }, 20000)) return true;
  }
  return false;
}
