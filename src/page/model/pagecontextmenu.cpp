/*
 * Decides what the page's context menu offers and works out the data some of its commands need.
 * pageContextMenu builds the entries in order from a query of flags and addresses; webSearchEngine
 * later turns a search entry's id back into its engine number, and webSearchText prepares the
 * selected text. For an image import, imageImportSource sorts the address into embedded image,
 * local file or web image, with parseEmbeddedImage reading the "data:" ones. No state is kept
 * between calls.
 */
#include "page/model/pagecontextmenu.h"

#include "core/crypt.h"
#include "core/filepath.h"
#include "core/mime.h"
#include "core/strutil.h"
#include "core/urlutil.h"

namespace {

constexpr size_t searchTextLimit = 200;

PageMenuEntry command(int id, const char* key) {
  PageMenuEntry entry;
  entry.id = id;
  entry.textKey = key;
  return entry;
}

PageMenuEntry separator() { return PageMenuEntry(); }

// The reverse of webSearchEngine: engine 2 gets id 78 + 2 - 1 = 79. The name goes into label as it
// is, while command() stores a text key.
PageMenuEntry engine(int number, const wxString& name) {
  PageMenuEntry entry;
  entry.id = pagecmd::webSearchFirst + number - 1;
  entry.label = name;
  return entry;
}

bool isBase64Character(wxUniChar c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// True when a segment of the path (between '/' or '\', or at either end) is "..".
bool hasParentStep(const wxString& path) {
  size_t start = 0;
  // Runs one step past the last character so that the final segment is tested too: "a/.." is
  // found, "a..b" is not.
  for (size_t i = 0; i <= path.length(); ++i) {
    if (i == path.length() || path[i] == '/' || path[i] == '\\') {
      if (path.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

std::vector<PageMenuEntry> pageContextMenu(const PageMenuQuery& q, const wxString& base) {
  std::vector<PageMenuEntry> menu;
  if (q.currentUri == "about:blank") return menu;
  // With an empty base no address counts as local, so the items for foreign addresses are then
  // offered.
  const auto isLocal = [&base](const wxString& url) { return !base.empty() && url.StartsWith(base); };

  if (!q.linkUri.empty()) {
    const bool viewable = isViewableFileUrl(q.linkUri);
    if (viewable) {
      menu.push_back(command(pagecmd::openLinkInNewTab, "m.OpenLinkInNewTab"));
      menu.push_back(command(pagecmd::openLinkInNewWindow, "m.OpenLinkInNewWindow"));
    }
    // Either branch adds the separator only after at least one link item, so the menu cannot start
    // with a separator here.
    if (!isLocal(q.linkUri) && isExternalWebUrl(q.linkUri)) {
      menu.push_back(command(pagecmd::openLinkInBrowser, "m.OpenLinkInBrowser"));
      menu.push_back(separator());
    } else if (viewable) {
      menu.push_back(separator());
    }
  }
  if (q.canCopySelection) menu.push_back(command(cmd::copy, "m.Copy"));
  if (q.canCopyLink && !isLocal(q.linkUri)) menu.push_back(command(pagecmd::copyLink, "m.CopyLink"));
  if (q.canCut) menu.push_back(command(cmd::cut, "m.Cut"));
  if (q.canCopyImageLocation) menu.push_back(command(pagecmd::copyImageLink, "m.CopyImageLink"));
  if (q.canCopyImageContents) {
    menu.push_back(command(pagecmd::copyImage, "m.CopyImage"));
    if (q.documentOpen) menu.push_back(command(pagecmd::imageImport, "a.ImageImport"));
  }
  if (q.canPaste) {
    menu.push_back(command(cmd::paste, "m.Paste"));
    if (q.nodeShown && q.clipboardHtml) {
      menu.push_back(command(pagecmd::pasteWithSource, "m.PasteWithUrl"));
      if (q.nodeMime == "text/html") menu.push_back(command(cmd::pasteText, "m.PasteText"));
    }
  }
  menu.push_back(command(cmd::selectAll, "m.SelectAll"));

  if (q.canCopySelection) {
    menu.push_back(separator());
    menu.push_back(command(pagecmd::webSearchFirst, "m.WebSearchTxt"));
    std::vector<PageMenuEntry> engines;
    // The two lists are read in step and the shorter one ends the loop. Number 1 is left out
    // because its id, 78, belongs to the search item just added; 50 is the last that fits, as 78 +
    // 50 - 1 = 127.
    for (size_t i = 0; i < q.engineNumbers.size() && i < q.engineNames.size(); ++i) {
      const int number = q.engineNumbers[i];
      // Numbers past the id range have no command to search with.
      if (number >= 2 && pagecmd::webSearchFirst + number - 1 <= pagecmd::webSearchLast)
        engines.push_back(engine(number, q.engineNames[i]));
    }
    if (engines.size() == 1) {
      menu.push_back(engines.front());
    } else if (engines.size() > 1) {
      // Several further engines share a submenu, whose parent has id 0 because it stands for no
      // command itself; a single one goes straight into the menu.
      PageMenuEntry more = command(0, "m.WebSearchTxt2");
      more.submenu = std::move(engines);
      menu.push_back(std::move(more));
    }
  }
  if (q.editMode) {
    menu.push_back(separator());
    menu.push_back(command(pagecmd::insertDate, "cal.Ins"));
  }
  if (!q.contentLoaded) {
    menu.push_back(separator());
    menu.push_back(command(pagecmd::stopLoading, "m.StopHttpReq"));
  }
  if (!isLocal(q.currentUri)) {
    menu.push_back(separator());
    menu.push_back(command(pagecmd::copyUrl, "m.CopyURL"));
    if (q.currentUri.StartsWith("http:") || q.currentUri.StartsWith("https:"))
      menu.push_back(command(pagecmd::viewSource, "m.ViewSource"));
  }
  return menu;
}

int webSearchEngine(int id) {
  // 0 means the id is no search command; 78 gives engine 1 and 127 gives engine 50.
  if (id < pagecmd::webSearchFirst || id > pagecmd::webSearchLast) return 0;
  return id - pagecmd::webSearchFirst + 1;
}

wxString webSearchText(const wxString& selected) {
  // The cut comes before the trim, so blanks at the cut end go as well, and leading blanks count
  // towards the 200 characters.
  wxString text = selected.Left(searchTextLimit);
  text.Trim(true).Trim(false);
  return text;
}

// Takes "data:<type>;base64,<payload>" apart and gives nothing for any other form. For
// "data:image/png;base64,QUI=" the type is "image/png", the payload without padding is "QUI", and
// two bytes come out.
std::optional<EmbeddedImage> parseEmbeddedImage(const wxString& address) {
  if (!address.StartsWith("data:")) return std::nullopt;
  const size_t comma = address.find(',');
  if (comma == wxString::npos) return std::nullopt;
  const wxString header = address.substr(5, comma - 5);
  const size_t semicolon = header.find(';');
  if (semicolon == wxString::npos || header.Find(";base64") == wxNOT_FOUND) return std::nullopt;
  wxString payload = address.Mid(comma + 1);
  // At most two padding signs are dropped; a third stays and fails the character test below. A
  // remainder of one character is refused because its 6 bits cannot fill a byte.
  for (int i = 0; i < 2 && payload.EndsWith("="); ++i) payload.RemoveLast();
  if (payload.empty() || payload.length() % 4 == 1) return std::nullopt;
  for (wxUniChar c : payload)
    if (!isBase64Character(c)) return std::nullopt;
  EmbeddedImage image;
  image.mimeType = header.Left(semicolon);
  image.fileName = "embedded." + extensionForMime(image.mimeType);
  const std::string text = payload.ToStdString();
  // Four characters carry three bytes, so 3 characters make room for 3 * 3 / 4 = 2. The buffer
  // must have its size before the decoder writes into it, and is then set to the length reported.
  image.bytes.resize(text.size() * 3 / 4);
  const int length =
      base64Decode(text.data(), text.size(), reinterpret_cast<unsigned char*>(image.bytes.data()));
  image.bytes.resize(size_t(length));
  // Ends before the first semicolon, which keeps the payload out of the text to show.
  image.shown = address.Left(address.find(';'));
  return image;
}

// Each refusal returns source before its kind is set, so the caller recognises it by the default
// kind.
ImageImportSource imageImportSource(const wxString& imageUri, const wxString& pageUri, const wxString& base,
                                    const wxString& documentFolder, const wxString& dataFolder) {
  ImageImportSource source;
  if (imageUri.empty()) return source;
  if (imageUri.StartsWith("data:")) {
    const auto image = parseEmbeddedImage(imageUri);
    if (!image) return source;
    source.kind = ImageImportSource::embedded;
    source.fileName = image->fileName;
    source.shown = image->shown;
    return source;
  }
  // The query and the anchor are split off before decoding, so that an
  // encoded '?' or '#' stays part of the file's name.
  const size_t end = imageUri.find_first_of("?#");
  // Without a query or anchor, end is npos and Left keeps the whole address.
  const wxString address = urlDecode(imageUri.Left(end));
  if (address.empty()) return source;  // not valid once decoded
  if (!base.empty() && address.StartsWith(base)) {
    // A page from elsewhere may name any file of this server: only the
    // program's own pages have their files read into the document.
    if (!pageUri.StartsWith(base)) return source;
    const size_t t = address.find('/', 17);
    if (t == wxString::npos) return source;
    const wxString path = address.Mid(t);
    for (const char* prefix : {"/file/", "/appdata/", "../../../file/", "../../../appdata/"}) {
      if (!path.StartsWith(prefix)) continue;
      const wxString rest = path.Mid(wxString(prefix).length());
      if (rest.empty()) return source;
      if (wxString(prefix).EndsWith("/file/")) {
        wxString stored = rest;
        restoreParentPathMarker(stored);
        // A "/file/" path is resolved against the document's folder, after restoreParentPathMarker
        // has worked on a copy of it.
        source.path = wxString::FromUTF8(
            resolveLinkPath(std::string(stored.utf8_str()), std::string(documentFolder.utf8_str())));
      } else {
        // A ".." segment would lead out of dataFolder, so it is refused. The test sees the decoded
        // text, where an encoded "%2e%2e" has already become "..".
        if (hasParentStep(rest) || dataFolder.empty()) return source;
        wxString folder = dataFolder;
        if (!folder.EndsWith("/")) folder += "/";
        wxString relative = rest;
        while (relative.StartsWith("/")) relative.Remove(0, 1);
        if (relative.empty()) return source;
        source.path = folder + relative;
      }
      source.kind = ImageImportSource::localFile;
      source.shown = source.path;
      return source;
    }
    // An address under base with any other path is refused here and does not go on to count as a
    // web image.
    return source;
  }
  // Only the program's own pages have the browser read an image that is no
  // web address (a "file:" one) for the document.
  const bool webAddress = address.StartsWith("http:") || address.StartsWith("https:");
  if (!webAddress && !(!base.empty() && pageUri.StartsWith(base))) return source;
  source.kind = ImageImportSource::webImage;
  source.fileName = address.AfterLast('/');
  source.shown = address;
  return source;
}
