// UTF-8 conversions between byte strings and wide text.
#pragma once

#include <string>

#include <wx/string.h>

// Strict decoding: false (and `out` empty) when the bytes are not valid UTF-8.
bool decodeUtf8Strict(const char* bytes, size_t length, wxString& out);
// True when the bytes are valid UTF-8 (the test decodeUtf8Strict makes),
// without decoding them.
bool isValidUtf8(const char* bytes, size_t length);
// Decoding that never drops text: every invalid sequence becomes U+FFFD.
wxString decodeUtf8Lossy(const char* bytes, size_t length);
inline wxString decodeUtf8Lossy(const std::string& bytes) {
  return decodeUtf8Lossy(bytes.data(), bytes.size());
}
// The UTF-8 bytes of the text.
std::string encodeUtf8(const wxString& text);
// Appends the UTF-8 form of one code point (at most U+10FFFF) to `out`.
void appendUtf8CodePoint(std::string& out, char32_t c);
