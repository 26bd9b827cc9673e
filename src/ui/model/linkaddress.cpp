/*
 * Converts link and image addresses between their stored form and the text shown in a dialog's
 * box. For links, the decoded text is shown only if encoding it again gives the stored address,
 * and an untouched box returns the original. For images, the document query is cut for display and
 * added again on storing. Both write "../" as "~./" in the stored form.
 */
#include "ui/model/linkaddress.h"

#include "core/strutil.h"
#include "core/urlutil.h"
#include "ui/model/linktarget.h"

namespace {

// The hex digits of every escape in upper case, so that two spellings of one
// escape compare equal.
wxString upperEscapes(const wxString& text) {
  wxString out = text;
  // The bound leaves out a "%" in the last two places, which has no two digits after it.
  for (size_t i = 0; i + 2 < out.length(); ++i) {
    if (out[i] != '%') continue;
    for (size_t k = i + 1; k <= i + 2; ++k)
      if (out[k] >= 'a' && out[k] <= 'f') out[k] = wxUniChar(out[k].GetValue() - 'a' + 'A');
  }
  return out;
}

// The escapes decoded as UTF-8, a "+" kept; empty when the bytes are no UTF-8.
wxString decodeEscapes(const wxString& text) {
  wxString protectedPlus = text;
  // Written as an escape first, so that decoding yields a "+" again and not a blank.
  protectedPlus.Replace("+", "%2B");
  return urlDecode(protectedPlus);
}

// True when "?dbid=" stands at `at` and only digits, at least one, follow to the end of the text.
bool isDbidQuery(const wxString& text, size_t at) {
  const wxString query = "?dbid=";
  if (text.compare(at, query.length(), query) != 0 || at + query.length() == text.length()) return false;
  for (size_t i = at + query.length(); i < text.length(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

wxString linkUrlEncode(const wxString& text) {
  return percentEncode(text, "%&-./:=?_~+#@", HexDigits::upper);
}

wxString linkStoredUrl(const wxString& shown) {
  wxString stored = shown;
  // Done before encoding; "~", "." and "/" are all left unencoded there, so the marker survives.
  stored.Replace("../", "~./");
  return linkUrlEncode(stored);
}

wxString linkDisplayUrl(const wxString& stored) {
  if (stored.empty()) return stored;
  wxString shown = decodeEscapes(stored);
  // Nothing could be decoded, so the stored text itself is shown.
  if (shown.empty()) return stored;
  restoreParentPathMarker(shown);
  // "%2541" decodes to "%41", which encodes to "%41" and not back to "%2541", so the stored form
  // is shown. Ignoring the case of hex digits lets "%c3%a9" still appear as "é".
  return upperEscapes(linkStoredUrl(shown)) == upperEscapes(stored) ? shown : stored;
}

wxString linkResultUrl(const wxString& given, const wxString& shownAtStart, const wxString& shownNow) {
  // An unchanged box must not be encoded again: that could alter the spelling of an address nobody
  // edited.
  return shownNow == shownAtStart ? given : linkStoredUrl(shownNow);
}

bool isServedFileExtension(const wxString& extension) {
  const wxString e = extension.Lower();
  for (const char* served : {"txt", "jpg", "jpeg", "png", "gif", "bmp", "ico"})
    if (e == served) return true;
  return false;
}

wxString linkPathOf(const wxString& path, const wxString& documentFolder, bool relative) {
  wxString p = path;
  p.Replace("\\", "/");
  // A drive path such as "C:/pics/a.png" stays absolute, as does any path when the folder is
  // unknown. A path that is already relative is returned with only its slashes changed.
  if (!relative || documentFolder.empty() || !isAbsolutePath(p) || (p.length() > 1 && p[1] == ':')) return p;
  return relativePosixPath(p, documentFolder);
}

wxString imageDisplayUrl(const wxString& stored) {
  wxString shown = stored;
  if (shown.StartsWith("/file/")) {
    // The last "?dbid=" is taken, and it is cut only if digits alone follow: "?dbid=7" goes,
    // "?dbid=7x" stays.
    const size_t query = shown.rfind("?dbid=");
    if (query != wxString::npos && isDbidQuery(shown, query)) shown.Truncate(query);
  }
  restoreParentPathMarker(shown);
  return shown;
}

bool isRelativeServedFileUrl(const wxString& shown) {
  return shown.StartsWith("/file/") && isRelativeFileUrl(shown);
}

wxString imageStoredUrl(const wxString& shown, int32_t documentSerial) {
  wxString stored = shown;
  stored.Replace("../", "~./");
  // An absolute path such as "/file//home/u/a.png" gets no query, as it depends on no document
  // folder.
  if (isRelativeServedFileUrl(shown)) stored += wxString::Format("?dbid=%d", int(documentSerial));
  return stored;
}
