// Test support: running a check in each locale the machine has of a few
// whose case rules differ, to show that a result does not depend on the
// process locale. Header only; used by tests alone.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

template <typename Check>
void inEveryLocale(Check check) {
  std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"C", "C.UTF-8", "en_US.UTF-8", "tr_TR.UTF-8", "de_DE.ISO-8859-1"}) {
    if (!std::setlocale(LC_ALL, name)) continue;
    SCOPED_TRACE(std::string("locale ") + name);
    check();
  }
  std::setlocale(LC_ALL, saved.c_str());
}
