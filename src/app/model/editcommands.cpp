/*
 * Turns settings, typed text and page addresses into what a browser or the search results window
 * is to be opened with, but opens nothing itself. A text search encodes the query first and then
 * puts it into the format taken from the settings. The functions keep no state; the one lasting
 * effect is that engine 1 stores the default format when it finds none.
 */
#include "app/model/editcommands.h"

#include <string>

#include "core/nodepageaddress.h"
#include "core/propsimple.h"
#include "core/strutil.h"
#include "core/urlutil.h"

namespace EditCommands {

namespace {

// The first "%s" of the format becomes the text; nothing else of the format
// is read as a format (a user's format may hold other "%" signs).
wxString placeQuery(const wxString& format, const wxString& query) {
  const int at = format.Find("%s");
  if (at == wxNOT_FOUND) return format;
  // The 2 skips "%s" itself. The format is searched before the query goes in, so a "%s" typed by
  // the user is never replaced.
  return format.Left(size_t(at)) + query + format.Mid(size_t(at) + 2);
}

}  // namespace

std::optional<wxString> webSearchAddress(const PropSimple& settings, int index) {
  if (index < 0) return std::nullopt;
  const wxString value = settings.get(wxString::Format("webSearch%d", index + 1));
  const int comma = value.Find(',');
  if (comma == wxNOT_FOUND) return std::nullopt;
  const wxString address = value.Mid(size_t(comma) + 1).BeforeFirst(',').Strip(wxString::both);
  if (address.empty()) return std::nullopt;
  return address;
}

std::optional<wxString> searchTextAddress(PropSimple& settings, int engine, const wxString& text) {
  if (text.empty()) return std::nullopt;
  wxString format, query = text;
  if (engine == 1) {
    format = settings.get("searchtext");
    if (format.empty()) {
      format = kDefaultSearchFormat;
      settings.set("searchtext", format);
    }
  } else {
    const wxString value = settings.get(wxString::Format("searchtext%d", engine));
    const int comma = value.Find(',');
    if (comma == wxNOT_FOUND) return std::nullopt;
    // Keeps everything after the first comma, so a format may contain commas; webSearchAddress
    // stops at the second one.
    format = value.Mid(size_t(comma) + 1);
    if (format.Strip(wxString::both).empty()) return std::nullopt;
    query = text.Lower();
  }
  return placeQuery(format, encodeQueryText(query));
}

wxString encodeQueryText(const wxString& text) { return percentEncode(text, ".:/-_~", HexDigits::lower); }

wxString webHistoryUrl(unsigned port, long serial) {
  return wxString::Format("http://localhost:%u/app/webhistory?offset=0&dbid=%ld", port, serial);
}

OpenTarget webWindowTargetFor(const wxString& url) {
  const std::string bytes = url.utf8_string();
  if (auto parts = splitNodePageUrl(bytes)) {
    const NodePagePath& path = parts->path;
    // The node is the last part and carries the rest of the address, so a leading digit is enough:
    // "9.png?x=1#a" gives 9, while a serial "3a" makes the whole address go on as a url.
    const bool nodeStartsWithDigit = !path.node.empty() && path.node[0] >= '0' && path.node[0] <= '9';
    if (isWholeNodePageNumber(parts->port) && isWholeNodePageNumber(path.serial) &&
        isWholeNodePageNumber(path.group) && nodeStartsWithDigit)
      return OpenTarget(wxString(), nodePageNumber(path.serial), nodePageNumber(path.group),
                        nodePageNumber(path.node));
  }
  return OpenTarget(url, 0, 0, 0);
}

FramePlace searchFramePlace(const std::vector<int>& values, int displayWidth, int displayHeight) {
  FramePlace place;
  // The count is tested first, as the list may be shorter than the values read.
  if (values.size() >= 4 && values[2] > 0 && values[3] > 0)
    place = {values[0], values[1], values[2], values[3]};
  clampToScreen(place.x, place.y, displayWidth, displayHeight);
  return place;
}

}  // namespace EditCommands
