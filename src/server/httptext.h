// Text helpers of the HTTP wire code, on UTF-8 bytes: the lossy reading of a
// header line, ASCII case folding, query-component decoding, the UTF-16 order
// of answer header names, and the one conversion to wide text for handlers.
#pragma once

#include <string>
#include <string_view>
#include <wx/string.h>

// `bytes` with every byte that starts no valid UTF-8 sequence (overlong
// forms, surrogates, above U+10FFFF, truncated) replaced by U+FFFD, so that
// only empty input gives the empty string.
std::string lossyUtf8(std::string_view bytes);

// `text` with only A-Z changed to a-z: header names and tokens fold the same
// way whatever the process locale (a Turkish locale lowers "I" differently).
std::string asciiLower(std::string_view text);

// One query component (valid UTF-8) decoded: '+' is a blank, '%' and the two
// characters after it one byte (their low eight bits read as hexadecimal,
// strtol-style; no digit gives 0), a '%' without two characters after it the
// byte '%', every other character the low eight bits of its code point. The
// bytes up to the first NUL are the result when they are strict UTF-8; else
// the result is empty.
std::string decodeQueryComponent(std::string_view component);

// Orders UTF-8 strings by their UTF-16 code units (supplementary characters
// sort by their lead surrogate, so after U+D7FF and before U+E000).
struct Utf16Less {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// A request's text (a parameter, a header value, the rest of a path) as wide
// text for a handler that works on wxString.
wxString httpText(std::string_view utf8);
