// The program's entry: the application object is MyApp (app/app.h).
#include <cstdlib>

#include <wx/wx.h>

#include "app/app.h"
#include "app/model/runswitches.h"
#include "app/startupmessage.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
  runSwitches = readRunSwitches([](const char* name) { return std::getenv(name); });
  installTerminationHandler();
  traceLine("start-up: process");
  wxSetAssertHandler(nullptr);
  wxLog::SetLogLevel(wxLOG_Info);
  int code = wxEntry(argc, argv);
  // A start that handed its document to the running instance ends in its
  // start-up, which the toolkit counts as a failure.
  return handedOverToRunningInstance ? 0 : code;
}
