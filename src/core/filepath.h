// Path forms of file links: a link's path made absolute against a folder,
// written relative to another folder, and the folder a document's relative
// links are read against. Paths are "/"-separated UTF-8 bytes. A drive path
// ("C:/..."), which comes from a document made on Windows, counts as absolute
// (isAbsolutePath) and is never re-based.
#pragma once

#include <string>

#include <wx/string.h>

// An absolute path with its "." steps and empty steps dropped and each ".."
// taking the step before it away ("/a/./b//../c" gives "/a/c"; ".." at the
// root stays at the root). A drive path keeps its drive ("C:/a/../b" gives
// "C:/b"). Any other path is read from the root.
std::string foldPath(const std::string& path);

// `path` made absolute and folded: an absolute path as it is, any other
// taken relative to `folder` (an absolute path).
std::string absolutePath(const std::string& path, const std::string& folder);

// "~" alone or "~/..." with the user's home folder in place of the "~"; any
// other path unchanged ("~./", the stored form of "../", is not a home folder).
std::string expandHomeFolder(const std::string& path);

// `target` written relative to `folder`, both absolute and folded: one "../"
// for each step of `folder` below their common part, then the rest of
// `target` ("" when both are the same). False, and `out` untouched, when no
// relative path leads there (a drive path against a path from the root, or
// two different drives).
bool relativePath(const std::string& target, const std::string& folder, std::string& out);

// The folder that relative links of a document are read against: the folder
// of its file `fileName` (made absolute against the current folder), or the
// current folder when the document has no file (`fileName` empty). Absolute
// and folded, without a final "/" (except the root itself).
std::string documentFolderOf(const wxString& fileName);

// A path as a link stores it: every backslash "/", every "../" "~./".
std::string storedPathForm(std::string path);
