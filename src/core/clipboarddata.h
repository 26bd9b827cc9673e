// What the clipboard reader makes of the bytes other programs put on the
// clipboard, without a display: the header of the clipboard HTML format, the
// HTML fragment and source address, and BMP file images built from pixels or
// from a device-independent bitmap (DIB). All of it is data from another
// program: every size and offset is checked against the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/bytebuffer.h"

// Limits of an image taken from the clipboard: each side at most this many
// pixels, and the BMP file image at most kMaxClipboardImageBytes.
constexpr int64_t kMaxClipboardImageSide = 16384;
constexpr int64_t kMaxClipboardImageBytes = int64_t(512) << 20;

// Reads the header lines ("Name:value" ended by CR LF) at the start of
// clipboard HTML data: "StartHTML", "EndHTML", "StartFragment" and
// "EndFragment" are decimal byte offsets (leading blanks skipped, reading stops
// at the first non-digit), "SourceURL" is copied as written after the colon
// into `sourceUrl`; other names are ignored. The header ends at StartHTML, at
// the end of the data, or at the first line that is not such a line (a name of
// other characters than ASCII letters and digits, or no CR LF). Offsets beyond
// the data count as its end; `html` receives the bytes from StartHTML up to
// EndHTML and `fragment` those from StartFragment up to EndFragment, each only
// when its start lies before its end. Every output is optional (null) and left
// unchanged when it gets nothing. Returns true when the data begins with at
// least one header line.
bool parseHtmlClipboardHeader(const std::string& data, std::string* sourceUrl, std::string* html,
                              std::string* fragment);

// The copied fragment and source address of clipboard HTML: the header's, when
// the data begins with one (as the Windows clipboard format writes it);
// otherwise the whole data is the fragment and there is no source address (the
// plain "text/html" that X11 programs offer). Outputs as above.
void clipboardHtmlParts(const std::string& data, std::string* sourceUrl, std::string* fragment);

// The width and height a PNG file states in its first chunk; false when the
// bytes do not begin with the PNG signature and an IHDR chunk.
bool pngImageSize(const unsigned char* data, size_t size, uint32_t& width, uint32_t& height);

// True when an image of that size may be taken: both sides from 1 to
// kMaxClipboardImageSide and its 24-bit BMP file image within
// kMaxClipboardImageBytes (computed in 64 bits).
bool clipboardImageSizeAllowed(int64_t width, int64_t height);

// A 24-bit BMP file image (14-byte file header, 40-byte info header, rows
// bottom-up, each padded with 255 to a multiple of 4 bytes) of `width` by
// `height` pixels given top-down as RGB triples, with an optional alpha byte
// per pixel: a pixel whose alpha is 0 becomes white. False (and `out` left
// alone) for a size clipboardImageSizeAllowed refuses.
bool bmpFileFromPixels(int width, int height, const unsigned char* rgb, const unsigned char* alpha,
                       ByteBuffer& out);

// The BMP file image of a DIB: its info header (40 bytes or one of the longer
// versions) and pixels of 24 or 32 bits, uncompressed or, for 32 bits, with
// colour masks. The result always has the 40-byte header, 24-bit rows and the
// source's row order (the sign of the height); 32-bit pixels whose alpha is 0
// become white (the fourth byte, or the alpha mask of a longer header; a
// longer header without an alpha mask has none). False (and `out` left alone)
// for other bit counts or compressions, a size clipboardImageSizeAllowed
// refuses, or pixels that lie beyond `size`.
bool bmpFileFromDib(const unsigned char* dib, size_t size, ByteBuffer& out);
