#include "core/strutil.h"

#include <cstdint>
#include <cstring>

#include "core/casefold.h"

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
    while (j < n && foldCase(char32_t(text[i + j].GetValue())) == foldCase(char32_t(pattern[j].GetValue())))
      ++j;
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

std::vector<wxString> textLines(const wxString& text) {
  std::vector<wxString> lines;
  wxString line;
  for (size_t i = 0; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

uint32_t codeAt(const wxString& text, size_t i) { return text[i].GetValue(); }
uint32_t codeAt(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

// The one escaper, over wide text or UTF-8 bytes: runs of characters that
// need nothing are appended whole.
template <typename Out, typename Text>
void appendEscaped(Out& out, const Text& text, unsigned flags) {
  size_t run = 0;
  const size_t length = text.length();
  auto flush = [&](size_t end) {
    if (end > run) out.append(text, run, end - run);
  };
  for (size_t i = 0; i < length; ++i) {
    const char* entity = nullptr;
    switch (codeAt(text, i)) {
      case '&': entity = "&amp;"; break;
      case '<': entity = flags & kEscapeAngles ? "&lt;" : nullptr; break;
      case '>': entity = flags & kEscapeAngles ? "&gt;" : nullptr; break;
      case '"': entity = flags & kEscapeQuote ? "&quot;" : nullptr; break;
      case '\n': entity = flags & kLineBreaks ? "<br>" : nullptr; break;
      case '\r': entity = flags & kDropReturns ? "" : nullptr; break;
      default: break;
    }
    if (!entity) continue;
    flush(i);
    out += entity;
    run = i + 1;
  }
  flush(length);
}

}  // namespace

void appendHtmlEscaped(wxString& out, const wxString& text, unsigned flags) {
  out.reserve(out.length() + text.length() + 16);
  appendEscaped(out, text, flags);
}

void appendHtmlEscaped(std::string& out, std::string_view text, unsigned flags) {
  out.reserve(out.size() + text.size() + 16);
  appendEscaped(out, text, flags);
}

wxString htmlEscape(const wxString& text, unsigned flags) {
  wxString out;
  appendHtmlEscaped(out, text, flags);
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

bool startsWithNoCase(const wxString& text, const char* prefix) {
  const size_t n = strlen(prefix);
  if (text.length() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    wxUniChar c = text[i];
    if (c >= 'A' && c <= 'Z') c = wxUniChar(c.GetValue() - 'A' + 'a');
    if (c != wxUniChar(prefix[i])) return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

void assignAsciiLowered(std::string& out, std::string_view text) {
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  }
}

void restoreParentPathMarker(wxString& path) { path.Replace("~./", "../"); }
void restoreParentPathMarker(std::string& path) { replaceAll(path, "~./", "../"); }

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool isAbsolutePath(const wxString& path) {
  return (!path.empty() && path[0] == '/') || (path.length() >= 2 && path[1] == ':');
}

bool isAbsolutePath(const std::string& path) {
  return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

void clampToScreen(int& x, int& y, int displayWidth, int displayHeight) {
  if (x >= displayWidth - 10 || y >= displayHeight - 10) x = y = 0;
}
