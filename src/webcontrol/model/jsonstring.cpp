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
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  for (size_t i = 0; i < utf8.size();) {
    // As the lossy decoder reads it: each byte that begins no valid sequence is one U+FFFD.
    char32_t c = 0xFFFD;
    size_t n = utf8SequenceAt(p + i, utf8.size() - i, c);
    appendEscaped(out, n ? c : 0xFFFD);
    i += n ? n : 1;
  }
  out += '"';
  return out;
}
