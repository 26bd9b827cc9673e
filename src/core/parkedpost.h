// Request bodies waiting for the page server. The browser engine loads pages
// by GET only, so a load with post data (a preview of HTML the user is
// writing, for example) parks its body and content type here under a
// one-time random name, loads the address with that name in the parameter
// "_post", and the page server hands the request on as the POST it stands
// for. Thread-safe: the main thread parks, connection threads take.
#pragma once

#include <string>

#include <wx/string.h>

// The query parameter that names a parked body.
inline constexpr const char* parkedPostParameter = "_post";

// Keeps the body and content type and returns the address to load by GET
// (the url with "_post=NAME" added to its query, before any "#"); empty when
// no random name could be made. At most a few bodies wait at once: parking
// one more forgets the oldest.
wxString parkPostBody(const wxString& url, const std::string& body, const std::string& contentType);
// Takes the body parked under `name` out of the store; false when no body
// waits under that name (never parked, or already taken).
bool takeParkedPost(const wxString& name, std::string& body, std::string& contentType);
