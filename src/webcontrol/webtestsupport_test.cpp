/*
 * Runs GLib's default main loop in non-blocking steps, polling a condition against a monotonic
 * deadline.
 */
#include "webtestsupport_test.h"

#include <glib.h>

wxString& testProfileFolder() {
  static wxString folder;
  return folder;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    // Waiting for an event here could overrun the deadline; the sleep avoids spinning while idle.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}
