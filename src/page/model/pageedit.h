// What the page view's link, image, date and paste commands send to the page
// script, decided without a window: the arguments of "surroundWith", the
// HTML of a new link or image, the attribute changes of an embedded image,
// pasted text as HTML, the source-address block, the absolute form of a page
// link, and the small readings of pasted HTML (the article container around
// copied article HTML, a single image, a document's page address, the name
// and type a pasted bitmap is stored under).
//
// Every value put into built HTML is escaped (& < > and the double quote),
// so an address or text can never end its attribute or open a tag.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

// ---- links

enum class LinkCase { existing, selection, none };
// "existing" when the "getHref" answer is "true", else "selection" when text
// is selected, else "none".
LinkCase linkCaseOf(const wxString& answer, const wxString& selectedText);
// The address the link dialog starts with: a selection that begins with
// "http:", "https:", "file:" or "ftp:" in the selection case, else the href.
wxString offeredLinkAddress(LinkCase linkCase, const wxString& selectedText, const wxString& href);
// "param2", "param3", ... of "surroundWith": "href=" + address when there is
// one, then "id=" + id when there is one, then the empty string that ends
// the list; empty (nothing to send) when both are empty.
std::vector<wxString> surroundWithArguments(const wxString& address, const wxString& id);
// The a element inserted where nothing was selected: href (when an address
// is given) and id (when one is given), the text (else the decoded address,
// else the id) as content; empty when there is neither address nor id.
wxString newLinkHtml(const wxString& address, const wxString& id, const wxString& text);

// ---- images

// "left" 0, "right" 1, "top" 2, "middle" 3, anything else 4 (any case).
int alignIndexOf(const wxString& align);
// The inverse, "bottom" for anything outside 0-3.
wxString alignNameOf(int index);
struct ImageValues {
  wxString src, align, width, height, cssClass, alt;
};
// The text before and after the first ',' of "getImgSrc"'s "param3".
void splitImageSize(const wxString& size, wxString& width, wxString& height);
// The img element that replaces the selection: src, align, class (a leading
// '.' dropped), name "_rel_" for a source with a query, alt, style with both
// sizes; optional ones only when given.
wxString newImageHtml(const ImageValues& image);
// The "setAttr" calls (attribute, value) of an image embedded in the page:
// align, class, style (both sizes), alt, each only when not empty. The values
// go into the element's attribute as they are (the page sets the attribute,
// it does not parse HTML).
std::vector<std::pair<wxString, wxString>> embeddedImageChanges(const ImageValues& image);

// ---- pastes

// Clipboard text as HTML: LF "<br>", CR dropped, & < > escaped.
wxString pastedTextHtml(const wxString& text);
// The block of a paste with its source: a div of class "sourceUrl" holding a
// link to the address, then the pasted HTML and "<br>".
wxString sourceUrlBlockHtml(const wxString& address, const wxString& pastedHtml);
// The plain-text form: the address, two line feeds and the text, as HTML.
wxString sourceUrlTextHtml(const wxString& address, const wxString& text);

// The link made absolute against the page's current address: "/..." gets the
// scheme and host, "http:", "https:" and "file:" links stay, anything else
// gets the folder of the address.
wxString absoluteUrl(const wxString& currentUrl, const wxString& link);

// The HTML copied as the whole article container (a div with id "text" or
// "editText" at its start, the text ending, trimmed, with "</div>") without
// that container; any other HTML unchanged.
wxString unwrapArticleDiv(const wxString& html);
// True when the HTML is one img tag, as "^<img .*?src=\"(.*?)\".*?>$" (any
// case) matches it; `src` gets the address.
bool singleImageSource(const wxString& html, wxString& src);
// The single image of a "file:///" address shown through the page server:
// its src value (only the value) becomes "/file/" and the address's path.
wxString servedFileImageHtml(const wxString& html, const wxString& fileUrl);

// The document serial in a page address of this program's server
// ("http://localhost:PORT/doc/SERIAL/..." or the same with 127.0.0.1; PORT
// must be `port` unless it is 0); 0 for any other address.
int32_t documentSerialOfLocalUrl(const wxString& address, uint16_t port);

// Where copied page HTML came from: our pages wrap what they copy in a div
// whose "data-quenvel-source" names their address, since the X clipboard's
// "text/html" carries no source address (and WebKit keeps an element's
// attributes where it drops comments). sourceMarkerFor gives that start tag.
// takeSourceMarker removes the content-type meta tag WebKit puts in front of
// copied markup, unwraps a marker container that holds the whole fragment,
// and returns its address (empty when there is none; the fragment is then
// unchanged but for the meta tag).
std::string sourceMarkerFor(const std::string& pageAddress);
std::string takeSourceMarker(std::string& fragment);

// How a pasted bitmap is stored as object `id`: its file name ("clip-" and
// the base name "ID." when none is given; the type appended when the name
// has none), its type, and whether the bitmap is converted.
struct ClipboardImagePlan {
  wxString fileName, type, address;
  enum Conversion { keepBitmap, toJpeg, toPng } conversion = keepBitmap;
};
// `pasteSetting` is "imgPaste" ("jpg,link", ...): its first word is the type
// of a name without one ("bmp" when empty).
ClipboardImagePlan clipboardImagePlan(int32_t id, const wxString& fileName, const wxString& pasteSetting);
// The tag of a stored pasted image: src, then align "bottom".
wxString clipboardImageTag(const wxString& address);

// ---- the insert-HTML preview

// Stored images ("12.png") addressed through the document's own pages, since
// the preview page lives at another address.
wxString previewImageSources(const wxString& html, int32_t documentSerial);
