// Test support: toolkit strings in test failure messages as their text.
#pragma once

#include <ostream>

#include <wx/string.h>

inline void PrintTo(const wxString& s, std::ostream* os) { *os << '"' << s.utf8_string() << '"'; }
