#include "webcontrol/model/jsonstring.h"

#include "core/utf8text.h"

namespace {

void appendEscaped(std::string& out, char32_t c) {
  static const char hex[] = "0123456789abcdef";
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  bool escape = c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF);
  if (c > 0x10FFFF) c = 0xFFFD;
  if (!escape) {
    appendUtf8CodePoint(out, c);
    return;
  }
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
}

// Decodes one UTF-8 sequence at s[i]; advances i; U+FFFD for a bad sequence.
char32_t nextUtf8(const std::string& s, size_t& i) {
  unsigned char b = s[i++];
  if (b < 0x80) return b;
  int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
  if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
  return c;
}

}  // namespace

std::string jsonString(const wxString& text) {
  std::string out;
  out.reserve(text.length() + 2);
  out += '"';
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    appendEscaped(out, static_cast<char32_t>((*it).GetValue()));
  out += '"';
  return out;
}

std::string jsonStringUtf8(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (size_t i = 0; i < utf8.size();) appendEscaped(out, nextUtf8(utf8, i));
  out += '"';
  return out;
}
