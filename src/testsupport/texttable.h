// Test support for the window test programs: the installation's text table as
// the program-wide one, and a missing text key as a failure of the running
// test. Header only; used by tests alone.
#pragma once

#include <gtest/gtest.h>

#include "core/inipropsimple.h"

inline void failOnMissingText(const wxString& key) {
  ADD_FAILURE() << missingTextLine << key.utf8_string() << " (add it to data/constants.ini)";
}

// Loads `path` (the build's Data/constants.ini) as constantsIni for the whole
// test program and makes every key it lacks fail the test that looked it up.
// Tests that want a table of their own put one in place for their scope.
inline void useShippedTextTable(const wxString& path) {
  static IniPropSimple shipped(path);
  constantsIni = &shipped;
  setMissingTextReporter(failOnMissingText);
}
