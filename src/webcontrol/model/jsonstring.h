#pragma once
// JSON string literals for values placed into page scripts.
#include <string>
#include <wx/string.h>

// Returns the text as a JSON string literal in UTF-8, quotes included: '"' and
// '\' escaped, control characters as \n, \t, ... or \u00XX, U+2028 and U+2029
// (line breaks inside JavaScript source) and lone surrogates as \uXXXX; every
// other character, non-ASCII included, is kept as UTF-8.
std::string jsonString(const wxString& text);

// The same for UTF-8 bytes; invalid UTF-8 sequences become U+FFFD.
std::string jsonStringUtf8(const std::string& utf8);
