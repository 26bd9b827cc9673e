// The list of a window's tabs that a document keeps ("pgs"): one entry per
// tab in tab order, "group/node" for a tab that shows a node's own page,
// "group/0<address>x0y0" for one that shows another address (a stored file of
// the local server as "+file/..."), the selected entry followed by "*".
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

struct SavedTab {
  int32_t group = 0;
  int32_t node = 0;  // 0: none
  wxString address;  // empty for a node tab; as read ("+" kept)
  bool selected = false;
};

// The entries of the text, read one match after the other; reading ends at
// the first text that holds no further entry.
std::vector<SavedTab> parseSavedTabs(const wxString& text);

// What a tab shows, for writing the list.
struct TabState {
  int32_t group = 0;
  bool nodeMode = false;  // the tab shows its node's own page
  int32_t node = 0;       // the node it shows (0: none)
  wxString address;       // the address shown (any tab)
  bool selected = false;
};

// The list text of the tabs: node tabs always; local pages of the server and
// "about:blank" never; other addresses only when `keepWebAddresses`. Empty
// when no tab gives an entry.
wxString formatSavedTabs(const std::vector<TabState>& tabs, const wxString& serverBase,
                         bool keepWebAddresses);

// The address of a read entry: "+..." is a stored file of the local server.
wxString savedTabAddress(const wxString& address, const wxString& serverBase);
