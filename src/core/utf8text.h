// UTF-8 conversions between byte strings and wide text.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// The length of the valid UTF-8 sequence at p (at most `left` bytes) with its
// code point; 0 when the bytes there are no valid sequence (overlong forms,
// surrogates and code points above U+10FFFF are invalid).
size_t utf8SequenceAt(const unsigned char* p, size_t left, char32_t& cp);
// Character steps over UTF-8 text as the lossy decoder reads it (an invalid
// byte is one character): the start of the character that ends at `pos`
// (pos > 0), and the end of the one that begins there (pos < size).
size_t utf8PreviousCharStart(std::string_view text, size_t pos);
size_t utf8NextCharEnd(std::string_view text, size_t pos);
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
