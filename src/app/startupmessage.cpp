#include "app/startupmessage.h"

#include <cstdio>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/model/runswitches.h"

int shellMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
  if (runSwitches.nonInteractive) {
    std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(text.utf8_str()));
    std::fflush(stderr);
    return wxOK;
  }
  return wxMessageBox(text, caption, style, parent);
}

void traceLine(const wxString& text) {
  if (!runSwitches.traceStartup) return;
  std::fprintf(stderr, "quenvel: %s\n", static_cast<const char*>(text.utf8_str()));
  std::fflush(stderr);
}

void routeToolkitLogToStderr() { delete wxLog::SetActiveTarget(new wxLogStderr); }
