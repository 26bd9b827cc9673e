// What a browser window decides without a window: the entries of its
// context menu, the text and the timing of its status label, and the record
// that opens a link of its page in another window.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "core/commands.h"
#include "ui/model/opentarget.h"

// Command ids of the browser window's context menu (the toolkit's own ids
// for the four clipboard commands).
enum WebWindowCommand : int {
  webCmdBack = 2,
  webCmdForward = 3,
  webCmdOpenLinkInNewWindow = 4,
  webCmdOpenLinkInBrowser = 5,
  webCmdStop = 6,
  webCmdCopyUrl = 7,
  webCmdCopyLink = 8,
  webCmdCopyImage = 9,
  webCmdCopyImageLink = 10,
  webCmdCut = cmd::cut,
  webCmdCopy = cmd::copy,
  webCmdPaste = cmd::paste,
  webCmdSelectAll = cmd::selectAll,
};

// What the browser control reports when its context menu is asked for.
struct WebMenuQuery {
  wxString linkUri;     // the link under the pointer (used when canCopyLink)
  wxString currentUri;  // the shown page's address
  bool canCopyLink = false;
  bool canCopySelection = false;
  bool canCut = false;
  bool canCopyImageLocation = false;
  bool canCopyImageContents = false;
  bool canPaste = false;
  bool contentLoaded = true;
};

// The menu's entries in order: command ids, 0 for a separator. `base` is
// the page server's address (serverBaseUrl); its pages offer no "copy
// address" and their links no "copy link".
std::vector<int> webWindowMenu(const WebMenuQuery& query, const wxString& base);
// The text-table key of an entry's label ("m.GoBack", ...); empty for an unknown id.
const char* webWindowMenuTextKey(int id);

// The status label's text for a status text: a page of the local server
// (beginning with `base`) is shown as "node::" and the part after its last
// "/"; anything else as it is.
wxString webStatusText(const wxString& text, const wxString& base);

// How long the status label stays after the last non-empty status text.
inline constexpr int webStatusHoldMs = 800;

// What one status text does to the label.
struct WebStatusStep {
  enum Action { keep, show, remove } action = keep;  // keep: no label, none made
  wxString text;                                     // for show
};
// The step for the (already converted) text at `now`, given whether a label
// is shown: a non-empty text shows itself and holds the label until now +
// 800 ms (holdUntil is updated); an empty text removes a shown label once
// the hold has passed, empties it before that, and makes no label.
WebStatusStep webStatusStep(const wxString& text, const wxDateTime& now, wxDateTime& holdUntil,
                            bool labelShown);

// The record that opens the link in another browser window: "file:///*" and
// a node id names that node of the window's document (group 1; a rest that
// is not a number gives node 0), anything else the address itself.
OpenTarget webLinkTarget(const wxString& link, int32_t docSerial);

// A favicon larger than 16 pixels in either direction is scaled to 16 by 16;
// a smaller one is used as it is.
inline bool webIconNeedsScaling(int width, int height) { return width > 16 || height > 16; }
