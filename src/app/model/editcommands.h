// What the main window's Edit, Search and View commands decide without a
// window: the addresses of the web search engines and of a search for a
// text, the web history's address, the target of "open in a new browser
// window", and where the search results window first appears.
#pragma once

#include <optional>
#include <vector>

#include <wx/string.h>

#include "ui/model/opentarget.h"

class PropSimple;

namespace EditCommands {

// The format engine 1 uses (and stores under "searchtext") while that
// setting is empty: "%s" takes the query.
inline constexpr const char* kDefaultSearchFormat = "http://duckduckgo.com/?q=%s";

// The address engine menu item `index` (0 for "webSearch1") opens: the
// second comma field of its setting; none when the setting has no second
// field or it is empty.
std::optional<wxString> webSearchAddress(const PropSimple& settings, int index);

// The address a search for `text` with engine `engine` opens. Engine 1 uses
// "searchtext" (the default format is stored there first when it is empty)
// and keeps the text's case; engine n > 1 uses the part after the first
// comma of "searchtext<n>" and lower-cases the text. None for an empty
// text, a missing comma or an empty format. The encoded text replaces the
// format's first "%s" as plain text: any other "%" of the format stays.
std::optional<wxString> searchTextAddress(PropSimple& settings, int engine, const wxString& text);

// The text as one query value: its UTF-8 bytes as "%xx" except ASCII
// letters, digits and . : / - _ ~ ("&", "=", "?", "%", "#" and "+" are
// encoded, so the text can never add a parameter to the address).
wxString encodeQueryText(const wxString& text);

// "http://localhost:PORT/app/webhistory?offset=0&dbid=SERIAL".
wxString webHistoryUrl(unsigned port, long serial);

// What "open in a new browser window" hands on for the current page's
// address: a node page of the program ("http://localhost:PORT/doc/S/G/N"
// followed by anything) as an empty url with its serial, group and node;
// any other address as it is, with zeros.
OpenTarget webWindowTargetFor(const wxString& url);

// Where the search results window is made: the setting "schframe" as x, y,
// width, height. Fewer than four values, or a width or height below 1,
// give the toolkit's default position (-1, -1) and kSearchFrameWidth by
// kSearchFrameHeight; a position within 10 pixels of the display's right or
// bottom edge goes to 0, 0.
inline constexpr int kSearchFrameWidth = 500, kSearchFrameHeight = 300;
struct FramePlace {
  int x = -1, y = -1, width = kSearchFrameWidth, height = kSearchFrameHeight;
  bool operator==(const FramePlace&) const = default;
};
FramePlace searchFramePlace(const std::vector<int>& values, int displayWidth, int displayHeight);

}  // namespace EditCommands
