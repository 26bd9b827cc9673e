#include "core/strutil.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

// Lower-casing by the Unicode tables of the C library, whatever locale the
// process runs in (the plain "C" locale lower-cases ASCII only).
static wchar_t lowerChar(wxUniChar c) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  wint_t v = wint_t(c.GetValue());
  return wchar_t(unicode ? towlower_l(v, unicode) : std::towlower(v));
}

int findText(const wxString& text, const wxString& pattern, int start, bool caseSensitive) {
  if (pattern.empty()) return -1;
  size_t from = start < 0 ? 0 : size_t(start);
  if (caseSensitive) {
    size_t at = text.find(pattern, from);
    return at == wxString::npos ? -1 : int(at);
  }
  size_t n = pattern.length();
  for (size_t i = from; i + n <= text.length(); ++i) {
    size_t j = 0;
    while (j < n && lowerChar(text[i + j]) == lowerChar(pattern[j])) ++j;
    if (j == n) return int(i);
  }
  return -1;
}

int findByte(const char* bytes, int count, unsigned char value) {
  for (int i = 0; i < count; ++i)
    if (static_cast<unsigned char>(bytes[i]) == value) return i;
  return -1;
}

int splitString(const wxString& text, wxUniChar separator, std::vector<wxString>& out) {
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.length(); ++i) {
    if (text[i] != separator) continue;
    out.push_back(text.substr(start, i - start));
    ++count;
    start = i + 1;
  }
  if (start < text.length()) {
    out.push_back(text.substr(start));
    ++count;
  }
  return count;
}

wxString htmlEscape(const wxString& text) {
  wxString out;
  out.reserve(text.length() + 16);
  for (wxUniChar c : text) {
    switch (c.GetValue()) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

TextAsHtmlWriter::TextAsHtmlWriter(const std::string& out)
    : wroteAny_(!out.empty()), lastBlank_(!out.empty() && out.back() == ' ') {}

void TextAsHtmlWriter::append(const char* bytes, size_t length, std::string& out) {
  out.reserve(out.size() + length + length * 3 / 10);
  for (size_t i = 0; i < length; ++i) {
    const char c = bytes[i];
    bool blank = false;
    switch (c) {
      case '\n': out += "<BR>"; break;
      case '\r': continue;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case ' ':
        blank = wroteAny_ && !lastBlank_;
        out += blank ? " " : "&nbsp;";
        break;
      default: out += c;
    }
    wroteAny_ = true;
    lastBlank_ = blank;
  }
}

void TextAsHtmlWriter::finish(std::string& out) const {
  if (!wroteAny_) out += "<BR>";
}

void appendTextAsHtml(const char* bytes, size_t length, std::string& out) {
  TextAsHtmlWriter writer(out);
  writer.append(bytes, length, out);
  writer.finish(out);
}

void restoreParentPathMarker(wxString& path) { path.Replace("~./", "../"); }

bool isAbsolutePath(const wxString& path) {
  return (!path.empty() && path[0] == '/') || (path.length() >= 2 && path[1] == ':');
}

void clampToScreen(int& x, int& y, int displayWidth, int displayHeight) {
  if (x >= displayWidth - 10 || y >= displayHeight - 10) x = y = 0;
}
