// The node icon list file "treeicons.txt", read without a window.
//
// Line by line, nothing trimmed: an empty line, or one starting with "#" or
// ";", is skipped. "*folder=VALUE" makes the image folder the data folder
// followed by VALUE and "/" (an empty VALUE: the data folder again); any other
// line starting with "*" is skipped. Any other line names an image file
// relative to the current image folder; only the extensions "bmp" and "png"
// (after the last ".", any letter case) count. The icon's name is the line
// as written up to its last ".", in lower case.
// The file's text encoding comes from a leading BOM (UTF-8, UTF-16, UTF-32);
// without one it is UTF-8, with a single-byte fallback for invalid bytes.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

struct TreeIconLine {
  wxString path;  // image file: image folder + the line
  wxString name;  // icon name
  bool isBmp;     // false: PNG
};

// The image lines of the list text, in file order. `dataFolder` ends in a
// separator.
std::vector<TreeIconLine> parseTreeIconList(const wxString& text, const wxString& dataFolder);

// The file's bytes as text, by the encoding rule above.
wxString decodeTreeIconFile(const std::string& bytes);
