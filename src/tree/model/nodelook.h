// What the tree's look, bookmark, link and properties commands compute,
// without a window: style letters, a bookmark's MIME type, where a node's
// link leads, and the properties text.
#pragma once

#include <cstdint>

#include <wx/string.h>

// `attr` with `letter` appended when it is absent, else with its first
// occurrence removed.
wxString toggleStyleLetter(const wxString& attr, wxUniChar letter);
// The style letters of a chosen font, in this order: "B" bold, "U"
// underlined, "I" italic or slanted.
wxString fontStyleLetters(bool bold, bool underlined, bool italic);

// The MIME type of a bookmark's address: "text/html" for "http:" and
// "https:", the type of the named file for "file:", else empty.
wxString bookmarkMimeType(const wxString& url);

// Where a node's link leads: a node of the same document (`nodeId`), or an
// address.
struct NodeLink {
  bool inDocument = false;
  int32_t nodeId = 0;  // with inDocument; 0 when a "node:" link names no number
  wxString url;        // otherwise
};
// An empty `url` is the node itself; "node:N" the node N (the number after
// the first colon, as the page view reads it); "/file/P" the file
// "file:///P"; anything else the address as it stands.
NodeLink nodeLinkOf(const wxString& url, int32_t ownId);

// A stored UTC time ("%Y-%m-%d %H:%M:%S", only the first 19 characters
// count) in the same form in local time; empty when it cannot be read.
wxString localTimeOfStored(const wxString& stored);

// The properties message's text after the caption: "s.NodeProperties2"
// with the link (only when there is one), then "s.NodeProperties1" with the
// id, the local created and changed times, the size and the modified text.
struct NodeProperties {
  int32_t id = 0;
  wxString url, created, changed;  // created and changed as stored (UTC)
  uint32_t size = 0;
  bool modified = false;
};
wxString nodePropertiesText(const NodeProperties& properties);
