#include "server/httptext.h"

#include <algorithm>
#include <string>

namespace {

// The length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the second byte after a lead (this is what rules out
// overlong forms, surrogates and values above U+10FFFF); later bytes are 80-BF.
bool secondByteFits(unsigned char lead, unsigned char second) {
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0)
    low = 0xA0;
  else if (lead == 0xED)
    high = 0x9F;
  else if (lead == 0xF0)
    low = 0x90;
  else if (lead == 0xF4)
    high = 0x8F;
  return second >= low && second <= high;
}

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
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = bytes[i];
    int length = sequenceLength(lead);
    if (length == 0 || i + length > bytes.size()) return wxString();
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if (!secondByteFits(lead, bytes[i + 1])) return wxString();
    unsigned value = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
      unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return wxString();
      value = (value << 6) | (next & 0x3F);
    }
    out.push_back(static_cast<wchar_t>(value));
    i += length;
  }
  return wxString(out);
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
