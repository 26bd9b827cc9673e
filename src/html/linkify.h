// Links in text pages: web, file and FTP addresses in HTML made from plain
// text become anchors whose target and text are the address itself.
#pragma once

#include <cstddef>
#include <string>

// The end (one past the last byte) of the address that starts at `start`:
// the next "<BR>" at or after it, or the end of the text, or earlier the next
// delimiter, which is a double quote when the byte before `start` is one and a
// blank otherwise.
size_t urlSpanAt(const std::string& text, size_t start);

// `html` (text made into HTML with its line ends as "<BR>" and &, <, > already
// written as entities) with every address that begins "http://" or "https://"
// and then every one that begins "file://" or "ftp://" turned into
// <a href="address">address</a>. A double quote inside an address is written
// as "&quot;" in the href; addresses inside links already made are left alone.
std::string linkifyText(const std::string& html);
