// What the page view's context menu decides without a window: the entries it
// shows for what the browser control reports, the text a web search sends,
// and where the image under the pointer is imported from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "page/model/pagecommands.h"

// What the page view knows when its context menu is asked for.
struct PageMenuQuery {
  wxString currentUri;  // the browser control's address
  wxString linkUri;     // the link under the pointer; empty for none
  bool canCopySelection = false;
  bool canCopyLink = false;
  bool canCut = false;
  bool canCopyImageLocation = false;
  bool canCopyImageContents = false;
  bool canPaste = false;
  bool documentOpen = false;   // the page's document is open
  bool nodeShown = false;      // the page shows its node's own content
  bool clipboardHtml = false;  // the clipboard offers HTML
  wxString nodeMime;           // the shown node's type
  bool editMode = false;
  bool contentLoaded = true;
  // The further search engines (numbers from 2 on) and their names.
  std::vector<int> engineNumbers;
  std::vector<wxString> engineNames;
};

// One entry: a command (id and text key, or an engine's name as its
// label), a separator (id 0, no submenu) or a submenu (id 0, its entries).
struct PageMenuEntry {
  int id = 0;
  const char* textKey = nullptr;  // null when label is the text
  wxString label;
  std::vector<PageMenuEntry> submenu;
};

// The menu's entries in order; empty for "about:blank" (no menu at all).
// `base` is the page server's address (serverBaseUrl).
std::vector<PageMenuEntry> pageContextMenu(const PageMenuQuery& query, const wxString& base);

// The engine a web-search id stands for (id - 77); 0 for an id outside 78..127.
int webSearchEngine(int id);

// The text a web search sends for the selected text: its first 200
// characters, blanks trimmed at both ends.
wxString webSearchText(const wxString& selected);

// An image embedded in its address: "data:", the MIME type up to the first
// ';', the ";base64" marker, a ',' and the Base64 payload.
struct EmbeddedImage {
  wxString mimeType;
  wxString fileName;  // "embedded." and the type's extension
  std::string bytes;  // the decoded payload
  wxString shown;     // the address before its first ';', for the question
};
// Nothing for any other address and for one without the marker or the ',',
// or whose payload is empty or holds a character outside the Base64
// alphabet (beyond one or two trailing '=').
std::optional<EmbeddedImage> parseEmbeddedImage(const wxString& address);

// Where the image under the pointer is imported from.
struct ImageImportSource {
  enum Kind {
    nothing,    // nothing is imported
    embedded,   // a "data:" address (see parseEmbeddedImage)
    localFile,  // a file the page server delivers: path is absolute
    webImage    // any other address: fetched by the browser, named fileName
  } kind = nothing;
  wxString path;
  wxString fileName;
  wxString shown;  // the address as the question names it
};
// The source for the image address on the page at `pageUri`. Addresses of
// the page server ("/file/" or "/appdata/" after its base, or the same
// with "../../../" before them) are read from disk only while the page is
// itself one of the server's: "/file/" paths against `documentFolder`
// (absolute, as documentFolderOf gives it), "/appdata/" paths inside
// `dataFolder` only. Any other server address, a server address on a
// foreign page, a data folder path that would leave the folder, an image
// that is no web address on a foreign page and a malformed "data:" address
// import nothing.
ImageImportSource imageImportSource(const wxString& imageUri, const wxString& pageUri, const wxString& base,
                                    const wxString& documentFolder, const wxString& dataFolder);
