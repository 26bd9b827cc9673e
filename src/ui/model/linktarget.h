// Link targets as the bookmark, link and image dialogs show and hand them
// back, without a window: the file-link forms ("/file/" and "file:///"
// followed by a path and an optional "::" anchor suffix) with their relative
// and absolute paths, and what a link on the clipboard fills into a dialog.
//
// Paths are POSIX paths with "/" separators. A path is absolute when
// isAbsolutePath says so (a leading "/", or a drive path from a document made
// on Windows, which is never re-based); a relative path is relative to the
// document folder. The dialogs show a parent step as "../"; the stored form
// writes it "~./" (the dialogs' getters convert).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

// ---- file links

struct FileUrlParts {
  wxString prefix;  // "/file/" or "file:///"
  wxString path;    // at least one character, up to the first "::" that has text after it
  wxString suffix;  // that "::" and all that follows, or empty
};

// Splits a file address as "^(/file/|file:///)(.+?)(::.+)?$" does; false for
// any other address.
bool splitFileUrl(const wxString& url, FileUrlParts& parts);

// True for a "/file/" or "file:///" address (case-sensitive) whose path is
// not empty and not absolute.
bool isRelativeFileUrl(const wxString& url);

// The address with its absolute POSIX path made relative to `documentFolder`
// ("../" steps), the anchor suffix kept; nothing when the address is no file
// address, its path is relative or a drive path, or the folder is empty (a
// document never saved).
std::optional<wxString> relativeFileUrl(const wxString& url, const wxString& documentFolder);

// The address with its relative path resolved against `documentFolder`
// ("." and ".." steps removed), the anchor suffix kept; nothing when the
// address is no file address, its path is already absolute, or the folder is
// empty.
std::optional<wxString> absoluteFileUrl(const wxString& url, const wxString& documentFolder);

// The folder a dialog converts a document's file links against: the folder
// of its file (documentFolderOf of core/filepath.h); empty for a document
// that has never been saved, for which nothing converts.
wxString linkFolderOf(const wxString& fileName, bool isNew);

// `path` (absolute) relative to the absolute `folder`: "../" for each folder
// step not shared, then the rest; "." for the folder itself. A trailing "/"
// of the path is kept; backslashes count as "/" (core relativePath).
wxString relativePosixPath(const wxString& path, const wxString& folder);
// `relative` resolved against the absolute `folder` (core absolutePath); a
// trailing "/" is kept and backslashes count as "/".
wxString resolvePosixPath(const wxString& relative, const wxString& folder);

// ---- links from the clipboard

// The patterns below run over UTF-8 bytes: their literals are ASCII, which
// never occurs inside a multi-byte character, so they match as they would on
// the decoded text.
struct HtmlLink {
  std::string href;     // the address between the double quotes
  std::string content;  // what lies between the start tag and the closing tag
};

// The first link element of HTML as the pattern
// <a +.*?href="(.+?)".*?>(.+?)</ *a *> (case-insensitive, "." matching line
// ends too, the first match as a backtracking engine finds it) gives it; false
// when the pattern does not match. Runs in time linear in the HTML.
bool findFirstLink(std::string_view html, HtmlLink& link);

// The text with every match of "<.+?>" (a "<", at least one character, and
// the next ">") removed, left to right; linear time.
std::string removeTags(std::string_view text);

// What follows "http://localhost:PORT/doc/SERIAL/GROUP/" in an address of this
// program's own pages (the pattern http://localhost:\d+/doc/\d+/\d+/(.+), found
// anywhere in the text); nothing when the address is not one.
std::optional<std::string> ownPageNodePart(std::string_view address);

// True for a text that begins with "http://", "https://", "file:///" or
// "ftp://" (any case) and has more after it.
bool isAddressText(const wxString& text);

// True for an address whose scheme runs script: "javascript:", "vbscript:"
// and "data:" other than "data:image/", in any case, with blanks, control
// characters and character references ("&#58;") read as a browser reads them.
bool isScriptAddress(const wxString& address);

// True for an address a link field may take from clipboard HTML: any
// address that is not empty and does not run script (web and file
// addresses, "mailto:", "#anchor", node ids and relative links all stay).
bool isAcceptedLinkAddress(const wxString& address);

// What the clipboard holds and what the dialog shows when its paste runs.
struct ClipboardLinkInput {
  bool hasHtml = false;   // the clipboard offers HTML
  std::string fragment;   // its fragment and source address as UTF-8 bytes
  std::string sourceUrl;  // (empty when none; bytes that are not UTF-8 count as none)
  wxString plainText;     // the clipboard's plain text
  bool textBoxShown = false;
  wxString urlBox;          // the address box's text
  wxString textBox;         // the text box's text
  bool fromButton = false;  // the paste button, not the fill of an empty dialog
};

// The new texts of the two boxes; a box without a value stays as it is.
struct ClipboardLinkFill {
  std::optional<wxString> url, text;
};

// The paste of a link into a dialog:
// 1. With HTML on the clipboard: its first link element, when its address is
//    accepted (isAcceptedLinkAddress), gives the address and, when the text
//    box is shown, the link's content without tags. Otherwise, and only from
//    the paste button: a shown text box gets the plain text when there is
//    one; then an empty address box gets the source address (the node part
//    when it is one of this program's pages) when that is accepted.
// 2. Otherwise a plain text that isAddressText gives the address, and the
//    text too when the text box is shown and empty; any other non-empty text
//    fills a shown text box from the paste button only.
ClipboardLinkFill clipboardLinkFill(const ClipboardLinkInput& in);
