/*
 * Converts stored node values into what is shown or followed: style letters, link targets, MIME
 * types, local times and the properties text. The functions keep no state, and the properties text
 * takes its two times from the conversion here.
 */
#include "tree/model/nodelook.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "core/dateutil.h"
#include "core/inipropsimple.h"
#include "core/mime.h"
#include "core/textformat.h"

// Removes the first occurrence or appends at the end, so toggling B twice turns BUI into UI and
// then UIB.
wxString toggleStyleLetter(const wxString& attr, wxUniChar letter) {
  wxString out = attr;
  size_t at = out.find(letter);
  if (at == wxString::npos)
    out += letter;
  else
    out.erase(at, 1);
  return out;
}

wxString fontStyleLetters(bool bold, bool underlined, bool italic) {
  wxString letters;
  if (bold) letters += "B";
  if (underlined) letters += "U";
  if (italic) letters += "I";
  return letters;
}

wxString bookmarkMimeType(const wxString& url) {
  if (url.StartsWith("http:") || url.StartsWith("https:")) return "text/html";
  if (url.StartsWith("file:")) return mimeTypeOfFile(url.Mid(5));
  return wxString();
}

NodeLink nodeLinkOf(const wxString& url, int32_t ownId) {
  NodeLink link;
  if (url.empty()) {
    link.inDocument = true;
    link.nodeId = ownId;
  } else if (url.StartsWith("node:")) {
    link.inDocument = true;
    long id = 0;
    // Text that is no number, or an id outside 1 to INT32_MAX, leaves nodeId at its default while
    // the link still counts as inside the document.
    if (url.AfterFirst(':').ToLong(&id) && id > 0 && id <= INT32_MAX) link.nodeId = int32_t(id);
  } else if (url.StartsWith("/file/")) {
    link.url = "file:///" + url.Mid(6);
  } else {
    link.url = url;
  }
  return link;
}

wxString localTimeOfStored(const wxString& stored) {
  wxDateTime checked;
  if (!parseUtcTimeText(stored.Left(19), checked)) return wxString();
  // The C library converts, so that the zone in force now decides (the
  // toolkit keeps the zone it saw first).
  struct tm utc = {};
  sscanf(stored.Left(19).utf8_str().data(), "%4d-%2d-%2d %2d:%2d:%2d", &utc.tm_year, &utc.tm_mon,
         &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec);
  // struct tm counts years from 1900 and months from 0, so 2016-02 becomes 116 and 1.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  time_t ticks = timegm(&utc);
  struct tm local = {};
  if (!localtime_r(&ticks, &local)) return wxString();
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return wxString::FromUTF8(text);
}

wxString nodePropertiesText(const NodeProperties& p) {
  wxString text;
  if (!p.url.empty()) text = formatConstant("s.NodeProperties2", {p.url});
  text += formatConstant("s.NodeProperties1",
                         {long(p.id), localTimeOfStored(p.created), localTimeOfStored(p.changed), p.size,
                          constantText(p.modified ? "s.moYes" : "s.moNo")});
  return text;
}
