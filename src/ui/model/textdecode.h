// The text of a file whose encoding is not known: a byte-order mark names
// UTF-8, UTF-16 or UTF-32 (either byte order); without one the bytes are
// UTF-8 when they are valid UTF-8 and ISO-8859-1 otherwise. Nothing is ever
// dropped: a UTF-16 or UTF-32 text that breaks off or holds an invalid unit
// gives U+FFFD there.
#pragma once

#include <string>

#include <wx/string.h>

wxString decodeTextBytes(const std::string& bytes);
