// Text helpers of the HTTP wire code: strict UTF-8, ASCII case folding,
// query-component decoding and the UTF-16 order of answer header names.
#pragma once

#include <string_view>
#include <wx/string.h>

// Decodes `bytes` as strict UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF, no truncated sequence). Invalid input gives the empty string.
wxString decodeHttpUtf8(std::string_view bytes);

// `text` with only A-Z changed to a-z: header names and tokens fold the same
// way whatever the process locale (a Turkish locale lowers "I" differently).
wxString asciiLower(const wxString& text);

// One query component decoded: '+' is a blank, '%' and the two characters
// after it one byte (their low eight bits read as hexadecimal, strtol-style;
// no digit gives 0), a '%' without two characters after it the byte '%',
// every other character its low eight bits. The bytes up to the first NUL are
// then read as strict UTF-8; invalid UTF-8 gives the empty string.
wxString decodeQueryComponent(const wxString& component);

// Orders strings by their UTF-16 code units (supplementary characters sort
// by their lead surrogate, so after U+D7FF and before U+E000).
struct Utf16Less {
  bool operator()(const wxString& a, const wxString& b) const;
};
