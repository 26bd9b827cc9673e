#include "app/startupmessage.h"

#include <cstdio>
#include <cstdlib>

#include <wx/log.h>
#include <wx/msgdlg.h>

bool isNonInteractive();

int shellMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  if (isNonInteractive()) {
    std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(text.utf8_str()));
    std::fflush(stderr);
    return wxOK;
  }
  return wxMessageBox(text, caption, style, parent);
}

bool isNonInteractive() { return std::getenv("QUENVEL_NONINTERACTIVE") != nullptr; }

bool isTracing() {
  static const bool tracing = std::getenv("QUENVEL_TRACE_STARTUP") != nullptr;
  return tracing;
}

void traceLine(const wxString& text) {
  if (!isTracing()) return;
  std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
  std::fflush(stderr);
}

void routeToolkitLogToStderr() { delete wxLog::SetActiveTarget(new wxLogStderr); }
