// The addresses the page view loads for a node, and the test that a shown
// address is the program's own page of a node.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "core/nodepageaddress.h"

// What decides the address of a node's page.
struct ArticleAddress {
  uint16_t port = 0;      // the page server's port
  long serial = 0;        // the document serial
  long group = 0;         // the group the node is shown under
  long node = 0;          // the node id
  wxString url;           // the node's "url" property
  wxString editable;      // the node's "editable" property
  wxString documentFile;  // the document's file path (relative file links resolve beside it)
  wxString anchor;        // appended to a "/doc/" address ("#name"), else unused
};

// The address that shows the node: its own "/doc/" page (no "url", or an
// "editable" one, anchor appended), a "node:" link's "/doc/" page, a server
// path, a local file ("/file/" on the server for ".txt", else "file:///"), or
// the web address unchanged.
wxString articleUrl(const ArticleAddress& address);

// True when uri is "http://localhost:<port>/doc/<serial>/<group>/<node>" with
// this port, serial and node and any numeric group, optionally followed by a
// query or an anchor: the page the server builds for that node. Any other
// page (a web site, another node's page, another document's) is foreign.
bool isOwnNodePage(const wxString& uri, uint16_t port, long serial, long node);
