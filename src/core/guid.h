// Random identifiers.
#pragma once

#include <wx/string.h>

// A new random (version 4) GUID: five groups of 8, 4, 4, 4 and 12 lower-case
// hex digits joined by "-", 36 characters, no braces.
wxString newGuidString();

// Fills `buffer` with `length` bytes from the system's random source;
// false when the source cannot be read.
bool systemRandomBytes(void* buffer, size_t length);
