#pragma once
// What an address typed or passed without a scheme is taken to mean: the
// engine refuses such an address, where a user means a file or a site.
#include <wx/string.h>

// An absolute path ("/home/u/a.html") becomes its file URL, percent-encoded
// ("file:///home/u/a.html"); a host with a dot or a port, with or without a
// path ("example.org", "127.0.0.1:8080/x", "localhost:8080"), gets "http://".
// Anything else, an address with a scheme among it ("about:blank",
// "mailto:a@b.org"), is returned as it is.
wxString fixUpAddress(const wxString& address);
