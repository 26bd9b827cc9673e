#include "core/utf8text.h"

#include <string>

size_t utf8SequenceAt(const unsigned char* p, size_t left, char32_t& cp) {
  if (left == 0) return 0;
  unsigned char c = p[0];
  size_t n;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
    min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
    min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else
    return 0;
  if (n > left) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

size_t utf8PreviousCharStart(std::string_view text, size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  char32_t cp;
  if ((p[pos - 1] & 0xC0) == 0x80)
    for (size_t n = 2; n <= 4 && n <= pos; ++n)
      if (utf8SequenceAt(p + pos - n, n, cp) == n) return pos - n;
  return pos - 1;
}

size_t utf8NextCharEnd(std::string_view text, size_t pos) {
  char32_t cp;
  size_t n = utf8SequenceAt(reinterpret_cast<const unsigned char*>(text.data()) + pos, text.size() - pos, cp);
  return pos + (n ? n : 1);
}

// Decodes straight into the string's own buffer (one allocation, sized for
// the worst case of one character a byte). Strict: false at the first
// invalid sequence, `out` then empty; else each invalid byte is one U+FFFD.
static bool decodeInto(const char* bytes, size_t length, bool strict, wxString& out) {
  out.clear();
  if (length == 0) return true;
  // Decoded into a scratch buffer of the thread and then copied once into
  // the string: a string buffer would allocate a buffer of its own and a
  // second one for the string (every value of every node header is decoded
  // here, so this halves the allocations of reading a document's headers).
  thread_local std::wstring scratch;
  if (scratch.size() < length) scratch.resize(length);
  wchar_t* w = scratch.data();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  bool ok = true;
  size_t written = 0;
  for (size_t i = 0; i < length;) {
    if (p[i] < 0x80) {
      w[written++] = wchar_t(p[i++]);
      continue;
    }
    char32_t cp = 0;
    size_t n = utf8SequenceAt(p + i, length - i, cp);
    if (n == 0) {
      ok = false;
      if (strict) break;
      w[written++] = wchar_t(0xFFFD);
      ++i;
      continue;
    }
    w[written++] = wchar_t(cp);
    i += n;
  }
  if (ok || !strict) out.assign(w, written);
  // A very long text (a whole page) does not stay allocated with the thread.
  if (scratch.size() > 65536) std::wstring().swap(scratch);
  return ok;
}

bool isValidUtf8(const char* bytes, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    size_t n = utf8SequenceAt(p + i, length - i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool decodeUtf8Strict(const char* bytes, size_t length, wxString& out) {
  return decodeInto(bytes, length, true, out);
}

wxString decodeUtf8Lossy(const char* bytes, size_t length) {
  wxString out;
  decodeInto(bytes, length, false, out);
  return out;
}

std::string encodeUtf8(const wxString& text) {
  wxScopedCharBuffer buf = text.utf8_str();
  return std::string(buf.data(), buf.length());
}

void appendUtf8CodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}
