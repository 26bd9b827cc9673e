#include "ui/model/textdecode.h"

#include "core/utf8text.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool startsWith(const std::string& bytes, std::initializer_list<unsigned char> mark) {
  if (bytes.size() < mark.size()) return false;
  size_t i = 0;
  for (unsigned char b : mark)
    if (static_cast<unsigned char>(bytes[i++]) != b) return false;
  return true;
}

void appendCodePoint(std::string& utf8, char32_t c) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  appendUtf8CodePoint(utf8, c);
}

wxString fromUtf16(const std::string& bytes, size_t from, bool bigEndian) {
  std::string utf8;
  utf8.reserve(bytes.size());
  auto unit = [&](size_t at) {
    const unsigned a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  size_t i = from;
  for (; i + 1 < bytes.size(); i += 2) {
    const unsigned u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const unsigned low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendCodePoint(utf8, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendCodePoint(utf8, u);
  }
  if (i < bytes.size()) appendCodePoint(utf8, kReplacement);
  return wxString::FromUTF8(utf8);
}

wxString fromUtf32(const std::string& bytes, size_t from, bool bigEndian) {
  std::string utf8;
  utf8.reserve(bytes.size() / 2);
  size_t i = from;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const unsigned char b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
      c = (c << 8) | b;
    }
    appendCodePoint(utf8, c);
  }
  if (i < bytes.size()) appendCodePoint(utf8, kReplacement);
  return wxString::FromUTF8(utf8);
}

}  // namespace

wxString decodeTextBytes(const std::string& bytes) {
  // UTF-32 LE before UTF-16 LE: its mark begins with the same two bytes.
  if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return fromUtf32(bytes, 4, false);
  if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return fromUtf32(bytes, 4, true);
  if (startsWith(bytes, {0xFF, 0xFE})) return fromUtf16(bytes, 2, false);
  if (startsWith(bytes, {0xFE, 0xFF})) return fromUtf16(bytes, 2, true);
  const size_t from = startsWith(bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
  if (isValidUtf8(bytes.data() + from, bytes.size() - from))
    return wxString::FromUTF8(bytes.data() + from, bytes.size() - from);
  if (from) return decodeUtf8Lossy(bytes.data() + from, bytes.size() - from);
  wxString latin1;
  latin1.reserve(bytes.size());
  for (unsigned char b : bytes) latin1 += wxUniChar(unsigned(b));
  return latin1;
}
