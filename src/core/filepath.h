// Path forms of file links: a link's path made absolute against a folder,
// written relative to another folder, and the folder a document's relative
// links are read against. Paths are "/"-separated UTF-8 bytes. A drive path
// ("C:/..."), which comes from a document made on Windows, counts as absolute
// (isAbsolutePath) and is never re-based.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// ---- stored file links
//
// A file link is "/file/" (a file the page server delivers) or "file:///"
// (a file the system opens) followed by its path, an optional "::" anchor
// suffix after the path, and on addresses of the page server an optional
// "?" query ("?dbid=3"). The path is absolute when isAbsolutePath says so:
// the stored form of /home/u/a.pdf is "file:////home/u/a.pdf", and a drive
// path ("file:///C:/a.pdf", from a document made on Windows) stays as it is.
// Any other path ("file:///a.pdf", "file:///~./a.pdf") is relative to the
// document's folder, with "~./" for each "../".

// What a stored file link names.
struct FileLinkTarget {
  std::string prefix;     // "/file/" or "file:///"
  std::string path;       // the file, absolute and folded (a drive path as stored)
  std::string anchor;     // the "::" suffix, or empty
  std::string query;      // from the "?" on, or empty
  bool relative = false;  // the stored path was relative to the document's folder
};

// The one reading of a stored file link, for every reader (the page view,
// the export, the open-link commands, the dialogs, editable bookmarks):
// nothing for any other link. `documentFolder` is absolute (documentFolderOf).
std::optional<FileLinkTarget> resolveFileLink(std::string_view link, const std::string& documentFolder);

// A link's path with its parent steps written "../" (a stored path once
// restoreParentPathMarker made them so; the dialogs' display form) as the
// file it names: an absolute path folded ("\" as "/"), a relative one with a
// leading "~" as the home folder, taken against `documentFolder`.
std::string resolveLinkPath(std::string path, const std::string& documentFolder);

// The standard URL of an absolute path, as handed to another program or the
// browser: "file://" and the path percent-encoded ("file:///home/u/a%20b.pdf");
// a drive path keeps its ":" ("file:///C:/a.pdf").
std::string fileUrlOf(const std::string& absolutePath);

// A link that enters from outside (typed or pasted into a link or bookmark
// field, dropped, or followed from a web page) in its stored form. A standard
// file URL names an absolute local path: "file:///home/u/a.pdf" (or
// "file://localhost/home/u/a.pdf", "file:/home/u/a.pdf") is stored as
// "file:////home/u/a.pdf", its path percent-decoded and its query and
// fragment dropped; "file:///C:/a.pdf" stays a drive path. A file URL whose
// path begins with a parent or current step ("file:///../a.pdf",
// "file:///~./a.pdf", "file:///./a.pdf") names no such file from the root and
// is kept as the relative stored link it is written as. Every other text (a
// web address, "/file/...", a file URL of another host) is returned unchanged.
std::string storedFormOfEnteredLink(std::string_view link);
