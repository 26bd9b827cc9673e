// Links in text and the stored link forms of page bodies and link nodes.
//
// Stored forms: a node link is decimal digits, optionally "." and an
// extension, or a local page address "http://localhost:PORT/doc/SERIAL/GROUP/ID";
// a stored-object image is its object's id, "." and an extension; a file
// link is "/file/" or "file:///" and a path, relative to the folder of the
// document file unless it is absolute (isAbsolutePath), with "~./" standing
// for each "../", an optional "::" anchor suffix after the path and, on
// addresses of the page server, the document query "?dbid=SERIAL". Any other
// link is left as it is by every function here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- text pages of the page server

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

// ---- link forms

// Export: relative file links become absolute "file:///" addresses (true,
// the start value) or stay relative paths. Set by the export dialog, read on
// the main thread, never saved.
extern bool exportLinksAbsolute;

// The node a link names: the number at its start (or, for a local page
// address under "/doc/", after its last "/"), ended by "." or the end of the
// link. 0 for an empty number, -1 for a link with any other byte in the
// number or a number above the largest id.
int32_t nodeIdOfLink(std::string_view link);

// The standard "file://" address of `path` (UTF-8, "/" or "\" separated)
// taken relative to `baseFolder` (absolute): a leading "~" is the home
// folder, "." and ".." steps are folded, the path is percent-encoded as
// Python's pathlib writes it, and an anchor suffix from the first "::" on is
// kept as it is after the address. A drive path keeps its drive
// ("file:///C:/a.txt").
std::string pathToFileUrl(const std::string& path, const std::string& baseFolder);

// A file link's path as an export writes it: an absolute path, or any path
// while exportLinksAbsolute is set, as pathToFileUrl against
// `documentFolder`; otherwise the relative path percent-encoded, with its
// "::" anchor kept. The "%XX" escapes of a stored path are decoded first
// (the page server reads the path so), so no escape is encoded twice.
std::string exportPathLink(const std::string& path, const std::string& documentFolder);

// The length of the URL scheme that ends at the ":" at `colonPos`: 4 for
// "http" or "file", 5 for "https", 3 for "ftp" just before it (compared
// case-sensitively, nothing else looked at), 0 otherwise.
int isKnownUrlScheme(std::string_view text, size_t colonPos);

// The URL that begins at `start`: after a double quote it runs to the next
// double quote, else to the next line feed, else to the end; otherwise to
// the first blank or line feed, else to the end.
std::string extractUrl(std::string_view text, size_t start);

// Plain UTF-8 text as HTML: line feeds "<br>", &, < and > as entities, a
// blank at the start of a line or after a blank "&nbsp;", and every "http:",
// "https:", "file:" and "ftp:" address an anchor whose target and text are
// the address, HTML-escaped (an address "file:*NAME" targets "#NAME").
std::string textToHtml(std::string_view text);

// A link as an export writes it: for a "/file/" or "file:///" link the
// exported form of its path (exportPathLink; the query is dropped), any
// other link as it is.
std::string exportedLinkTarget(const std::string& link, const std::string& documentFolder);

// One link as an HTML anchor <a href="T">T</a>, T the exportedLinkTarget,
// HTML-escaped.
std::string fileLinksToAnchors(const std::string& link, const std::string& documentFolder);
