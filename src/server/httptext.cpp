#include "server/httptext.h"

#include <algorithm>
#include <string>

#include "core/utf8text.h"

namespace {

// strtol(.., 16) on two characters, as the query decoder reads them: an
// optional blank, an optional sign, then hexadecimal digits as far as they go.
int hexPairValue(wxUniChar first, wxUniChar second) {
  const wxUniChar chars[2] = {first, second};
  int i = 0;
  auto isBlank = [](wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < 2 && isBlank(chars[i])) ++i;
  bool negative = false;
  if (i < 2 && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  int value = 0;
  for (; i < 2; ++i) {
    wxUniChar c = chars[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return negative ? -value : value;
}

// The first UTF-16 code unit of a character.
unsigned firstUnit(wxUniChar c) {
  unsigned v = c.GetValue();
  return v > 0xFFFF ? 0xD800 + ((v - 0x10000) >> 10) : v;
}

}  // namespace

wxString decodeHttpUtf8(std::string_view bytes) {
  wxString out;
  decodeUtf8Strict(bytes.data(), bytes.size(), out);
  return out;
}

wxString asciiLower(const wxString& text) {
  wxString out(text);
  for (auto it = out.begin(); it != out.end(); ++it) {
    wxUniChar c = *it;
    if (c >= 'A' && c <= 'Z') *it = wxUniChar(c.GetValue() + ('a' - 'A'));
  }
  return out;
}

wxString decodeQueryComponent(const wxString& component) {
  std::string bytes;
  size_t length = component.length();
  for (size_t i = 0; i < length; ++i) {
    wxUniChar c = component[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < length) {
      bytes.push_back(static_cast<char>(hexPairValue(component[i + 1], component[i + 2]) & 0xFF));
      i += 2;
    } else {
      bytes.push_back(static_cast<char>(c.GetValue() & 0xFF));
    }
  }
  size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  return decodeHttpUtf8(bytes);
}

bool Utf16Less::operator()(const wxString& a, const wxString& b) const {
  size_t n = std::min(a.length(), b.length());
  for (size_t i = 0; i < n; ++i) {
    wxUniChar ca = a[i], cb = b[i];
    if (ca == cb) continue;
    unsigned ua = firstUnit(ca), ub = firstUnit(cb);
    // Equal first units only when both are supplementary with the same lead
    // (or a lone surrogate meets one): the code points then decide.
    if (ua != ub) return ua < ub;
    return ca.GetValue() < cb.GetValue();
  }
  return a.length() < b.length();
}
