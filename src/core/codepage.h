// The system's local character set (the locale's LC_CTYPE charset), used where
// text from or for other programs carries no encoding of its own.
#pragma once

#include <string>

#include <wx/string.h>

// Decodes bytes in the locale's charset; a byte that does not decode becomes
// U+FFFD, so no text is dropped.
wxString decodeSystemCodePage(const std::string& bytes);
// Encodes text in the locale's charset; a character it cannot hold becomes "?".
std::string encodeSystemCodePage(const wxString& text);
