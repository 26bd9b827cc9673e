/*
 * Converts bookmark addresses between their stored and displayed forms and derives addresses and
 * labels from a chosen file or clipboard text. The functions share no state and work on copies.
 * Typed text passes through bookmarkEnteredUrl first and bookmarkStoredUrl second.
 */
#include "ui/model/bookmarkform.h"

#include "core/filepath.h"
#include "core/strutil.h"
#include "core/utf8text.h"
#include "ui/model/linktarget.h"

wxString bookmarkDisplayUrl(const wxString& stored) {
  wxString shown = stored;
  restoreParentPathMarker(shown);
  return shown;
}

wxString bookmarkStoredUrl(const wxString& shown) {
  wxString stored = shown;
  stored.Replace("../", "~./");
  return stored;
}

wxString bookmarkEnteredUrl(const wxString& shown, const wxString& setByDialog) {
  if (shown == setByDialog) return shown;
  return bookmarkDisplayUrl(wxString::FromUTF8(storedFormOfEnteredLink(encodeUtf8(shown))));
}

bool bookmarkMayBeEditable(const wxString& shown) { return shown.StartsWith("file:///"); }

int bookmarkCharsetIndex(const wxString& charset) { return charset == "utf8" ? 0 : 1; }

BookmarkFileChoice bookmarkFileChoice(const wxString& path, const wxString& documentFolder, bool relative) {
  wxString chosen = path;
  chosen.Replace("\\", "/");
  BookmarkFileChoice choice;
  choice.label = chosen.AfterLast('/');
  // After the backslash step a path such as "C:/docs" does not begin with "/", so it stays
  // absolute even when `relative` is set.
  if (relative && !documentFolder.empty() && chosen.StartsWith("/"))
    chosen = relativePosixPath(chosen, documentFolder);
  choice.url = "file:///" + chosen;
  return choice;
}

BookmarkPreset bookmarkPresetFromClipboard(const wxString& text) {
  BookmarkPreset preset;
  if (!text.StartsWith("http:") && !text.StartsWith("https:")) return preset;
  preset.url = text;
  // Skips three characters without checking that they are "://": in "http:abc" the colon is at 4,
  // so the title starts at 7 and is "c".
  size_t host = text.find(':') + 3;
  if (host >= text.length()) return preset;
  size_t slash = text.find('/', host);
  preset.title = text.Mid(host, slash == wxString::npos ? wxString::npos : slash - host);
  return preset;
}
