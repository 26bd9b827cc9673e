// URL encoding and decoding and tests on URLs.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// "http://localhost:PORT/" of the page server, set when it starts.
extern wxString serverBaseUrl;

enum class HexDigits { upper, lower };
// The bytes with each one "%XX" (hex digits as `digits` says) except ASCII
// letters, digits and the bytes of `kept`, which stand as they are; a 0 byte
// is always encoded. With upper-case digits it is what Python's
// urllib.parse.quote writes with `kept` as its safe= characters.
std::string percentEncodeBytes(std::string_view bytes, std::string_view kept, HexDigits digits);
// percentEncodeBytes of the text's UTF-8 bytes.
wxString percentEncode(const wxString& text, std::string_view kept, HexDigits digits);

// Percent-encodes the text's UTF-8 bytes as "%xx" (lower-case hex), except
// ASCII letters, digits and . : / - _ ~ % ? = & (so encoded text passes unchanged).
wxString urlEncode(const wxString& text);
// A path as it stands in a URL: every byte except ASCII letters, digits and
// _ . - ~ / as "%XX" (upper-case hex), as RFC 3986 paths and Python's
// urllib.parse.quote write it.
std::string percentEncodePath(const std::string& path);
// urlDecodeUtf8 of the text's UTF-8 bytes.
wxString urlDecode(const wxString& text);
// The text with "%" and "+" percent-encoded, so that urlDecode gives it back
// as it is: for a folder put in front of a path that is still to be decoded.
wxString protectFromUrlDecode(const wxString& text);
// "+" becomes a blank, "%" with two more bytes the byte hexToInt of them; the
// result, up to its first 0 byte, read as strict UTF-8; empty when invalid.
wxString urlDecodeUtf8(const std::string& bytes);
// Each byte multiplies by 16 and adds its hex value (0 for a non-hex byte).
int hexToInt(const std::string& bytes);

// False for addresses of the page server; otherwise true for "http:" and
// "https:" addresses and for those ending in ".html" or ".htm" (case-sensitive).
bool isExternalWebUrl(const wxString& url);
// True for anything but a "file:" URL, for a "file:" URL without a ".", and
// for one whose extension (lower-cased) the program can show.
bool isViewableFileUrl(const wxString& url);
// The registrable part of a host: the last two labels, or the last three when
// both of those have at most two characters; a shorter host whole. An IP
// address ("127.0.0.1", "[::1]") is its own domain, whole.
wxString baseDomain(const wxString& host);
// The host of an "http://" or "https://" address, without
// the user part before an "@" and without the port; empty for other addresses.
wxString webAddressHost(const wxString& url);
