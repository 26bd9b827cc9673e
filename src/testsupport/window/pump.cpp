#include "testsupport/window/pump.h"

#include <glib.h>
#include <wx/app.h>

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

wxString& testProfileFolder() {
  static wxString folder;
  return folder;
}
