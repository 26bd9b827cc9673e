#include "server/httptext.h"

#include <algorithm>
#include <string>

#include "core/utf8text.h"

namespace {

// strtol(.., 16) on two characters, as the query decoder reads them: an
// optional blank, an optional sign, then hexadecimal digits as far as they go.
int hexPairValue(char32_t first, char32_t second) {
  const char32_t chars[2] = {first, second};
  int i = 0;
  auto isBlank = [](char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < 2 && isBlank(chars[i])) ++i;
  bool negative = false;
  if (i < 2 && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  int value = 0;
  for (; i < 2; ++i) {
    char32_t c = chars[i];
    int digit = c >= '0' && c <= '9'   ? int(c - '0')
                : c >= 'a' && c <= 'f' ? int(c - 'a' + 10)
                : c >= 'A' && c <= 'F' ? int(c - 'A' + 10)
                                       : -1;
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return negative ? -value : value;
}

// The first UTF-16 code unit of a code point.
unsigned firstUnit(char32_t v) { return v > 0xFFFF ? 0xD800 + ((v - 0x10000) >> 10) : unsigned(v); }

// The code point at `at` (a byte that does not start a valid sequence is
// that byte's value) and the bytes it takes.
size_t codePointAt(std::string_view text, size_t at, char32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  size_t n = utf8SequenceAt(p, text.size() - at, cp);
  if (n == 0) {
    cp = *p;
    n = 1;
  }
  return n;
}

// The decoding loop over characters; `chars` is indexable like a string of
// code points.
template <typename Chars>
std::string decodeChars(const Chars& chars, size_t length) {
  std::string bytes;
  bytes.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = chars[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < length) {
      bytes.push_back(static_cast<char>(hexPairValue(chars[i + 1], chars[i + 2]) & 0xFF));
      i += 2;
    } else {
      bytes.push_back(static_cast<char>(c & 0xFF));
    }
  }
  return bytes;
}

}  // namespace

std::string lossyUtf8(std::string_view bytes) {
  if (isValidUtf8(bytes.data(), bytes.size())) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    size_t n = utf8SequenceAt(p + i, bytes.size() - i, cp);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.data() + i, n);
      i += n;
    }
  }
  return out;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return out;
}

std::string decodeQueryComponent(std::string_view component) {
  // The escapes count characters, not bytes: "%" and a two-byte character
  // is short of a pair, so text that is not all ASCII is read as code points.
  std::string bytes;
  if (std::all_of(component.begin(), component.end(), [](char c) { return (unsigned char)c < 0x80; })) {
    struct Ascii {
      std::string_view text;
      char32_t operator[](size_t i) const { return char32_t((unsigned char)text[i]); }
    };
    bytes = decodeChars(Ascii{component}, component.size());
  } else {
    std::u32string chars;
    char32_t cp = 0;
    for (size_t at = 0; at < component.size();) {
      at += codePointAt(component, at, cp);
      chars.push_back(cp);
    }
    bytes = decodeChars(chars, chars.size());
  }
  size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  if (!isValidUtf8(bytes.data(), bytes.size())) bytes.clear();
  return bytes;
}

bool Utf16Less::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size();
  if ((unsigned char)a[i] < 0x80 && (unsigned char)b[i] < 0x80)
    return (unsigned char)a[i] < (unsigned char)b[i];
  // Back to the start of the character both differ in, then by code units.
  auto continues = [](char c) { return ((unsigned char)c & 0xC0) == 0x80; };
  while (i > 0 && (continues(a[i]) || continues(b[i]))) --i;
  char32_t ca = 0, cb = 0;
  codePointAt(a, i, ca);
  codePointAt(b, i, cb);
  unsigned ua = firstUnit(ca), ub = firstUnit(cb);
  if (ua != ub) return ua < ub;
  return ca < cb;
}

wxString httpText(std::string_view utf8) { return decodeUtf8Lossy(utf8.data(), utf8.size()); }
