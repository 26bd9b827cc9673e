// Dates on the wire: the one format of "date", "last-modified" and
// "if-modified-since", always in GMT with English names, and the rule that
// turns a conditional request into "304 Not Modified".
#pragma once

#include <ctime>
#include <string>
#include <wx/string.h>

// The program-wide format of HTTP dates.
inline constexpr wchar_t httpDateFormat[] = L"%a, %d %b %Y %H:%M:%S GMT";

// `seconds` (since 1970, UTC) written by httpDateFormat with the English
// three-letter weekday and month names, whatever the process locale.
// Empty when the time cannot be broken down.
wxString formatHttpDate(time_t seconds);
// The same text as bytes (ASCII), for an answer's head; valid until the
// thread asks for another time.
const std::string& httpDateBytes(time_t seconds);

// Reads `text` by httpDateFormat as a time in GMT (English names, any letter
// case; trailing blanks allowed). Returns false, leaving *seconds alone, when
// the text does not fit the format.
bool parseHttpDate(const wxString& text, time_t* seconds);

// True when a resource whose time (whole seconds) is `resourceSeconds` may be
// answered "304 Not Modified" for this "if-modified-since" value: the value
// is not empty, parses, and the resource is not later than it.
bool isNotModifiedSince(time_t resourceSeconds, const wxString& ifModifiedSince);
