/*
 * Each switch comes from one call of the supplied lookup, so tests can read from a map instead of
 * the process environment.
 */
#include "app/model/runswitches.h"

RunSwitches runSwitches;

RunSwitches readRunSwitches(const std::function<const char*(const char*)>& lookup) {
  RunSwitches switches;
  switches.nonInteractive = lookup("QUENVEL_NONINTERACTIVE") != nullptr;
  switches.traceStartup = lookup("QUENVEL_TRACE_STARTUP") != nullptr;
  if (const char* password = lookup("QUENVEL_TEST_PASSWORD"))
    switches.testSeamPassword = wxString::FromUTF8(password);
  return switches;
}
