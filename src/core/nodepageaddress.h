// The address of a node's page on the program's own page server,
// "http://localhost:PORT/doc/SERIAL/GROUP/NODE": the document serial, the
// group the node is shown under and the node (a stored object's node part
// may carry an extension, "7.png"; any node part may be followed by a query
// or an anchor). Built and taken apart here only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

// The server path that node pages are served under.
inline constexpr std::string_view kNodePagePath = "/doc/";

// "http://localhost:PORT/doc/SERIAL/GROUP/NODE".
wxString nodePageUrl(unsigned port, long serial, long group, long node);
// "http://localhost:PORT/doc/SERIAL/GROUP/", the base a node part is appended to.
wxString nodePageFolderUrl(unsigned port, long serial, long group);

// The three parts of the path after "/doc/", as written: the serial and the
// group each run to the first "/" after at least one character; the node
// part is all that follows (at least one character; it may hold "/", a
// query or an anchor).
struct NodePagePath {
  std::string_view serial, group, node;
};
std::optional<NodePagePath> splitNodePagePath(std::string_view rest);

// A whole address: "http://localhost:", at least one digit of port, "/doc/"
// and a path splitNodePagePath takes; none for any other text.
struct NodePageUrl {
  std::string_view port;
  NodePagePath path;
};
std::optional<NodePageUrl> splitNodePageUrl(std::string_view url);

// The folder of a group's pages in a path after "/doc/": the serial and the
// group as splitNodePagePath takes them, each followed by its "/", and the
// position of what follows (which may be nothing); none without both.
struct NodePageFolder {
  std::string_view serial, group;
  size_t restAt = 0;
};
std::optional<NodePageFolder> splitNodePageFolder(std::string_view rest);
// The same in a whole address: "http://localhost:", at least one digit of
// port, "/doc/" and a folder (restAt counts from the address's start).
struct NodePageFolderUrl {
  std::string_view port;
  NodePageFolder folder;
};
std::optional<NodePageFolderUrl> splitNodePageFolderUrl(std::string_view url);

// The leading decimal number of a part (at most ten digits, within 32
// bits); 0 without one, and 0 when its digits go past that range.
int32_t nodePageNumber(std::string_view part);
// The same, but none when the digits go past 32 bits: such a number names
// no node at all (leading zeros do not count against the range).
std::optional<int32_t> leadingNodePageNumber(std::string_view part);
// Whether the part is a whole decimal number (digits only, at least one).
bool isWholeNodePageNumber(std::string_view part);

// A node page address read for its numbers: the leading number of each part;
// none when a part's number goes past 32 bits.
struct NodePageAddress {
  int32_t serial = 0, group = 0, node = 0;
};
std::optional<NodePageAddress> parseNodePageUrl(const wxString& url);
