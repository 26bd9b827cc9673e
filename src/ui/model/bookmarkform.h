// The values of a bookmark node as the bookmark dialog shows and returns
// them, and the new bookmark's preset from the clipboard, without a window.
#pragma once

#include <wx/string.h>

// The address box's form of a stored address: every "~./" becomes "../".
wxString bookmarkDisplayUrl(const wxString& stored);
// The stored form of the address box's text: every "../" becomes "~./".
wxString bookmarkStoredUrl(const wxString& shown);
// The address box's text read as the dialog must store it. An address the
// dialog put there itself (`setByDialog`: the node's own, the file chooser's,
// the relative box's) is in the display form already. One the user typed or
// pasted enters from outside: a standard file URL in it names an absolute
// path ("file:///home/u/a.pdf" becomes "file:////home/u/a.pdf", the display
// and stored form of /home/u/a.pdf; storedFormOfEnteredLink). The result is
// in the display form; bookmarkStoredUrl gives the stored one.
wxString bookmarkEnteredUrl(const wxString& shown, const wxString& setByDialog);
// Only a file link ("file:///") can keep its body in the linked file.
bool bookmarkMayBeEditable(const wxString& shown);

// The charset list's choice for a node's "charset" value: 0 (UTF-8) for
// "utf8", 1 (the system's character set) for anything else.
int bookmarkCharsetIndex(const wxString& charset);

// The address and label of a file chosen in the dialog's file chooser:
// backslashes become "/"; the path is made relative to the document folder
// when `relative` is ticked and the folder is known (a saved document); the
// address is "file:///" followed by the path, the label the file's name.
struct BookmarkFileChoice {
  wxString url, label;
};
BookmarkFileChoice bookmarkFileChoice(const wxString& path, const wxString& documentFolder, bool relative);

// A new bookmark's address and title from the clipboard's text: a text that
// begins with "http:" or "https:" is the address, and its title the host
// part, from three characters past the first ":" up to the next "/" or the
// end (empty when the text ends before that); any other text gives neither.
struct BookmarkPreset {
  wxString url, title;
};
BookmarkPreset bookmarkPresetFromClipboard(const wxString& text);
