// What the page view makes of its browser's notifications, without a window:
// the kind of a new address (a node page of the local server, a data-folder
// page, another local page, a source view, a web page), whether a web page
// belongs to the site of a node's own address, the site part of an address,
// the tab title of a page without a title, and the tip-line text of a link.
#pragma once

#include <wx/string.h>

enum class PageLocation {
  ignored,     // "about:blank", or a "/doc/" address that names no node
  nodePage,    // "/doc/<serial>/<group>/<node>" of the local server
  appData,     // "/appdata/..." of the local server (the welcome page)
  otherLocal,  // any other address of the local server
  viewSource,  // "view-source:..."
  webPage      // anything else
};

struct LocationClass {
  PageLocation kind = PageLocation::ignored;
  // For a node page: the numbers its three parts begin with (0 when a part
  // begins with no digit); group and node are both positive.
  long serial = 0, group = 0, node = 0;
};

// Classifies a location the browser reports; `base` is the local server's
// address (serverBaseUrl), and addresses beginning with it are local. A
// "/doc/" address counts as a node page only with exactly four parts and a
// positive group and node number (an anchor or query after the node id is
// ignored); with fewer or more parts, or a zero number, it is ignored.
LocationClass classifyLocation(const wxString& address, const wxString& base);

// True when both addresses are http or https addresses whose hosts have the
// same base domain (baseDomain): a page of the site of the node's address.
bool sameSiteAsNode(const wxString& nodeUrl, const wxString& address);

// The scheme and host part of an address: up to the first '/' at or after
// index 9, or the whole address when there is none.
wxString siteOfAddress(const wxString& address);

// The tab title of a page without a title of its own: the decoded address,
// and for a page of the local server its path (from the first '/' at or
// after index 17, the one after "http://localhost:" and the port).
wxString untitledPageTitle(const wxString& address, const wxString& base);

// The tip-line text of a status text: a node link of the local server is
// "node:" and its node id (the part after the last '/'), another local
// address its path; anything else, the empty text included, stays.
wxString pageStatusText(const wxString& text, const wxString& base);
