/*
 * Builds and takes apart the HTML, addresses and names that editing a page deals in: links,
 * images, pasted content and the preview of inserted markup. The functions work on the strings
 * they are given and keep no state between calls. Addresses are resolved by splitting them into
 * parts, combining those of the page and the link, and joining the result. One function writes a
 * container that carries a page's address and another recognises and removes it, so the two must
 * agree on attribute name, escaping and closing tag. Markup that does not have the expected shape
 * is mostly handed back as it came.
 */
#include "page/model/pageedit.h"

#include <cctype>

#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/urlutil.h"

namespace {

wxString escaped(const wxString& value) { return htmlEscape(value, kEscapeAll); }

// Starts with a blank, so calls can be chained straight after the tag name. The value is escaped
// here and must be passed raw, since escaping it before would do it twice; the name is written as
// it stands.
void appendAttribute(wxString& html, const char* name, const wxString& value) {
  html += ' ';
  html += name;
  html += "=\"";
  html += escaped(value);
  html += '"';
}

bool isBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool isDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

// ASCII only, because a URL scheme allows no other letters.
bool isAsciiLetter(wxUniChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ---- reference resolution of RFC 3986 (section 5.2)

struct UrlParts {
  // Held without their delimiters; joinUrl puts ":", "//", "?" and "#" back.
  wxString scheme, authority, path, query, fragment;
  // The flags tell an absent part from an empty one: "a?" has a query that is empty, "a" has none.
  // The path needs no flag, as it is always there, if only empty.
  bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
};

UrlParts splitUrl(const wxString& url) {
  UrlParts p;
  size_t i = 0;
  // A scheme: a letter, then letters, digits, "+", "-", "." up to ":".
  if (!url.empty() && isAsciiLetter(url[0])) {
    size_t j = 1;
    while (j < url.length() &&
           (isAsciiLetter(url[j]) || isDigit(url[j]) || url[j] == '+' || url[j] == '-' || url[j] == '.'))
      ++j;
    // Only a run that ends in ":" is a scheme. In "a/b:c" the run stops at the slash, i stays 0
    // and the text becomes the path.
    if (j < url.length() && url[j] == ':') {
      p.hasScheme = true;
      p.scheme = url.substr(0, j);
      i = j + 1;
    }
  }
  if (url.compare(i, 2, "//") == 0) {
    p.hasAuthority = true;
    size_t end = url.find_first_of("/?#", i + 2);
    if (end == wxString::npos) end = url.length();
    p.authority = url.substr(i + 2, end - i - 2);
    i = end;
  }
  size_t end = url.find_first_of("?#", i);
  if (end == wxString::npos) end = url.length();
  p.path = url.substr(i, end - i);
  i = end;
  if (i < url.length() && url[i] == '?') {
    p.hasQuery = true;
    // Only "#" ends the query, so a further "?" belongs to it.
    end = url.find('#', i);
    if (end == wxString::npos) end = url.length();
    p.query = url.substr(i + 1, end - i - 1);
    i = end;
  }
  if (i < url.length() && url[i] == '#') {
    p.hasFragment = true;
    p.fragment = url.substr(i + 1);
  }
  return p;
}

// Moves segments from the input to the output and lets each ".." take the last one back.
// "/a/b/../c" first puts out "/a/b", then cuts it to "/a" and ends as "/a/c".
wxString removeDotSegments(wxString in) {
  wxString out;
  while (!in.empty()) {
    if (in.StartsWith("../"))
      in.erase(0, 3);
    else if (in.StartsWith("./"))
      in.erase(0, 2);
    else if (in.StartsWith("/./"))
      in.erase(0, 2);
    else if (in == "/.")
      in = "/";
    else if (in.StartsWith("/../") || in == "/..") {
      in = in == "/.." ? wxString("/") : in.substr(3);
      // The last segment goes together with its slash. With nothing left to remove the output just
      // stays empty, so "/../a" gives "/a" and no path climbs above the root.
      const size_t slash = out.rfind('/');
      out.Truncate(slash == wxString::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // A leading slash belongs to the segment being moved, so the search starts behind it. At
      // least one character moves each time, which guarantees that the loop ends.
      size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      if (next == wxString::npos) next = in.length();
      out += in.substr(0, next);
      in.erase(0, next);
    }
  }
  return out;
}

// Goes by the flags and not by empty texts, so an empty query or fragment keeps its "?" or "#".
wxString joinUrl(const UrlParts& p) {
  wxString url;
  if (p.hasScheme) url << p.scheme << ':';
  if (p.hasAuthority) url << "//" << p.authority;
  url << p.path;
  if (p.hasQuery) url << '?' << p.query;
  if (p.hasFragment) url << '#' << p.fragment;
  return url;
}

}  // namespace

// ---------------------------------------------------------------- links

LinkCase linkCaseOf(const wxString& answer, const wxString& selectedText) {
  // An existing link wins over selected text.
  if (answer == "true") return LinkCase::existing;
  return selectedText.empty() ? LinkCase::none : LinkCase::selection;
}

wxString offeredLinkAddress(LinkCase linkCase, const wxString& selectedText, const wxString& href) {
  // A selection that is itself an address is offered as the target. The comparison respects case,
  // so "HTTP:" does not count and the href is offered instead.
  if (linkCase == LinkCase::selection)
    for (const char* scheme : {"http:", "https:", "file:", "ftp:"})
      if (selectedText.StartsWith(scheme)) return selectedText;
  return href;
}

std::vector<wxString> surroundWithArguments(const wxString& address, const wxString& id) {
  std::vector<wxString> arguments;
  if (!address.empty()) arguments.push_back("href=" + address);
  if (!id.empty()) arguments.push_back("id=" + id);
  // The empty entry closes a list that has arguments; with neither address nor id the list stays
  // empty.
  if (!arguments.empty()) arguments.push_back(wxString());
  return arguments;
}

wxString newLinkHtml(const wxString& address, const wxString& id, const wxString& text) {
  if (address.empty() && id.empty()) return wxString();
  wxString shown = text;
  // The visible text falls back in steps: the given text, the decoded address, the raw address,
  // and last the id, which is reached when there is no address.
  if (shown.empty() && !address.empty()) {
    shown = urlDecode(address);
    if (shown.empty()) shown = address;  // escapes that are no UTF-8: the address as it stands
  }
  if (shown.empty()) shown = id;
  wxString html = "<a";
  if (!address.empty()) appendAttribute(html, "href", address);
  if (!id.empty()) appendAttribute(html, "id", id);
  html << '>' << escaped(shown) << "</a>";
  return html;
}

// ---------------------------------------------------------------- images

int alignIndexOf(const wxString& align) {
  const wxString a = align.Lower();
  const char* names[] = {"left", "right", "top", "middle"};
  for (int i = 0; i < 4; ++i)
    if (a == names[i]) return i;
  // Stands for "bottom" as well as for an empty or unknown name; alignNameOf turns 4 back into
  // "bottom".
  return 4;
}

wxString alignNameOf(int index) {
  const char* names[] = {"left", "right", "top", "middle", "bottom"};
  // Any index outside 0 to 3, negative ones included, gives "bottom".
  return names[index >= 0 && index < 4 ? index : 4];
}

// "120,80" gives "120" and "80"; without a comma the whole text is the width and the height
// becomes empty. The size must not be the same object as the width, which is written before the
// height is read.
void splitImageSize(const wxString& size, wxString& width, wxString& height) {
  width = size.BeforeFirst(',');
  height = size.Find(',') == wxNOT_FOUND ? wxString() : size.AfterFirst(',');
}

wxString newImageHtml(const ImageValues& image) {
  wxString html = "<img";
  appendAttribute(html, "src", image.src);
  appendAttribute(html, "align", image.align);
  // A class may come as a selector, ".big"; the attribute takes the bare name "big".
  if (!image.cssClass.empty())
    appendAttribute(html, "class", image.cssClass.StartsWith(".") ? image.cssClass.Mid(1) : image.cssClass);
  if (image.src.Find('?') != wxNOT_FOUND) appendAttribute(html, "name", "_rel_");
  if (!image.alt.empty()) appendAttribute(html, "alt", image.alt);
  // The size is written only when both values are there. They go in as they stand, so a unit has
  // to be part of them.
  if (!image.width.empty() && !image.height.empty())
    appendAttribute(html, "style", "width:" + image.width + ";height:" + image.height + ";");
  return html + ">";
}

std::vector<std::pair<wxString, wxString>> embeddedImageChanges(const ImageValues& image) {
  const wxString style = !image.width.empty() && !image.height.empty()
                             ? "width:" + image.width + ";height:" + image.height
                             : wxString();
  std::vector<std::pair<wxString, wxString>> changes;
  // The first element names its type so that the list's element type can be deduced; the braces
  // after it are converted to that type. Empty values are skipped, so an empty field asks for no
  // change rather than for clearing the attribute.
  for (const auto& [name, value] : {std::pair<wxString, wxString>("align", image.align),
                                    {"class", image.cssClass},
                                    {"style", style},
                                    {"alt", image.alt}})
    if (!value.empty()) changes.emplace_back(name, value);
  return changes;
}

// ---------------------------------------------------------------- pastes

wxString pastedTextHtml(const wxString& text) {
  return htmlEscape(text, kEscapeAngles | kLineBreaks | kDropReturns);
}

wxString sourceUrlBlockHtml(const wxString& address, const wxString& pastedHtml) {
  // Escaped once for both places, the href and the visible text. The pasted HTML is markup already
  // and is added unescaped.
  const wxString a = escaped(address);
  return "<div class=\"sourceUrl\"><a href=\"" + a + "\">" + a + "</a></div>" + pastedHtml + "<br>";
}

wxString sourceUrlTextHtml(const wxString& address, const wxString& text) {
  // The address is joined on before the conversion, so it is escaped like the text; the two line
  // ends leave an empty line between them.
  return pastedTextHtml(address + "\n\n" + text);
}

wxString absoluteUrl(const wxString& currentUrl, const wxString& link) {
  const UrlParts base = splitUrl(currentUrl), ref = splitUrl(link);
  UrlParts target;
  // A link with a scheme of its own is complete as it stands.
  if (ref.hasScheme) return link;
  {
    if (ref.hasAuthority) {
      // A link such as "//other/x" brings its own authority, path and query and takes only the
      // scheme from the page.
      target = ref;
      target.path = removeDotSegments(ref.path);
    } else {
      // Without a path the link stays on the current page: "?q" replaces the query, while "#top"
      // keeps it.
      if (ref.path.empty()) {
        target.path = base.path;
        target.hasQuery = ref.hasQuery || base.hasQuery;
        target.query = ref.hasQuery ? ref.query : base.query;
      } else {
        if (ref.path.StartsWith("/")) {
          target.path = removeDotSegments(ref.path);
        } else {
          // Merged with the base path: its folder, or "/" below an authority without a path.
          wxString merged;
          if (base.hasAuthority && base.path.empty())
            merged = "/" + ref.path;
          else {
            // The folder keeps its slash, so "/a/b" and "c" give "/a/c".
            const size_t slash = base.path.rfind('/');
            merged = (slash == wxString::npos ? wxString() : base.path.substr(0, slash + 1)) + ref.path;
          }
          target.path = removeDotSegments(merged);
        }
        target.hasQuery = ref.hasQuery;
        target.query = ref.query;
      }
      target.hasAuthority = base.hasAuthority;
      target.authority = base.authority;
    }
    target.hasScheme = base.hasScheme;
    target.scheme = base.scheme;
  }
  // The fragment comes from the link alone, so an empty link gives the page's address without its
  // fragment.
  target.hasFragment = ref.hasFragment;
  target.fragment = ref.fragment;
  return joinUrl(target);
}

// Takes off one outer div whose id is "text" or "editText". Whatever the scan cannot follow
// returns the input untouched, including its leading blanks.
wxString unwrapArticleDiv(const wxString& html) {
  size_t i = 0;
  while (i < html.length() && isBlank(html[i])) ++i;
  if (i >= html.length() || html[i] != '<') return html;
  ++i;
  size_t nameEnd = i;
  while (nameEnd < html.length() && html[nameEnd] != ' ' && html[nameEnd] != '>') ++nameEnd;
  const wxString name = html.substr(i, nameEnd - i).Lower();
  i = nameEnd;
  bool articleId = false;
  while (true) {
    while (i < html.length() && isBlank(html[i])) ++i;
    if (i >= html.length()) return html;
    if (html[i] == '>') break;
    const size_t equals = html.find('=', i);
    // Only values in double quotes are read; any other form after the "=" leaves the text as it
    // is.
    if (equals == wxString::npos || equals + 1 >= html.length() || html[equals + 1] != '"') return html;
    const wxString attribute = html.substr(i, equals - i).Strip(wxString::both).Lower();
    const size_t close = html.find('"', equals + 2);
    if (close == wxString::npos) return html;
    const wxString value = html.substr(equals + 2, close - equals - 2);
    // The attribute name was lower-cased above, but the value must match in case.
    if (attribute == "id" && (value == "text" || value == "editText")) articleId = true;
    i = close + 1;
  }
  if (name != "div" || !articleId) return html;
  // Only a container that the copied text closes at its end is taken off.
  wxString rest = html.substr(i + 1);
  rest.Trim(true);
  // Six is the length of the closing div tag. Blanks after it were trimmed first, as they would
  // hide it.
  if (rest.length() < 6 || rest.Right(6).Lower() != "</div>") return html;
  return rest.Left(rest.length() - 6);
}

// src is written only on success, so on false the caller's value is unchanged.
bool singleImageSource(const wxString& html, wxString& src) {
  wxString tag = html;
  tag.Trim(true).Trim(false);
  if (!startsWithNoCase(tag, "<img ") || !tag.EndsWith(">")) return false;
  // One tag only: a "<" after its start begins other content, which a paste
  // of "the image" would lose.
  if (tag.find('<', 1) != wxString::npos) return false;
  // The search runs on the lower-case copy, but the source is cut from the original, since file
  // names may depend on case.
  const wxString lower = tag.Lower();
  const size_t at = lower.find("src=\"", 5);
  if (at == wxString::npos) return false;
  const size_t close = tag.find('"', at + 5);
  if (close == wxString::npos) return false;
  src = tag.substr(at + 5, close - at - 5);
  return true;
}

wxString servedFileImageHtml(const wxString& html, const wxString& fileUrl) {
  // "file:///home/u/a.png" is the absolute path "/home/u/a.png", stored as
  // "/file//home/u/a.png"; "file:///C:/x.png" a drive path, "/file/C:/x.png".
  wxString path = fileUrl.Mid(7);
  // In "/C:/x.png" the colon at index 2 shows a drive path, whose leading slash must go.
  if (path.length() > 2 && path[2] == ':') path = path.Mid(1);
  const wxString lower = html.Lower();
  const size_t at = lower.find("src=\"");
  if (at == wxString::npos) return html;
  const size_t close = html.find('"', at + 5);
  if (close == wxString::npos) return html;
  return html.substr(0, at + 5) + "/file/" + path + html.substr(close);
}

// Returns 0 when the address is no page of a document on this server. A port of 0 means that any
// port is accepted.
int32_t documentSerialOfLocalUrl(const wxString& address, uint16_t port) {
  std::string text = address.utf8_string();
  // The numeric loopback address names this server as well.
  const std::string loopback = "http://127.0.0.1:";
  // Rewritten to the "localhost" form, so both spellings go through the same parse; only the start
  // of the address is looked at.
  if (text.compare(0, loopback.size(), loopback) == 0) text.replace(0, loopback.size(), "http://localhost:");
  const auto page = splitNodePageFolderUrl(text);
  if (!page || !isWholeNodePageNumber(page->folder.serial)) return 0;
  if (port != 0 && nodePageNumber(page->port) != port) return 0;
  return nodePageNumber(page->folder.serial);
}

namespace {

// Shared by the function that writes the marker and the one that reads it. It must stay lower
// case, as readStartTag lower-cases the names it is compared with.
const char sourceAttribute[] = "data-quenvel-source";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through intact.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The start tag at `at` (after its "<"): its lower-case name, its attributes
// (double- or single-quoted values, or unquoted), and the position after its
// ">"; false when the text ends first.
bool readStartTag(const std::string& text, size_t at, std::string& name,
                  std::vector<std::pair<std::string, std::string>>& attributes, size_t& after) {
  // Name and attributes are appended to and never cleared here, so the caller has to pass them
  // empty.
  size_t i = at;
  while (i < text.size() && !isSpace(text[i]) && text[i] != '>' && text[i] != '/')
    name += lowerAscii(text[i++]);
  while (i < text.size()) {
    while (i < text.size() && (isSpace(text[i]) || text[i] == '/')) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>') {
      after = i + 1;
      return true;
    }
    std::string key, value;
    while (i < text.size() && !isSpace(text[i]) && text[i] != '>' && text[i] != '=' && text[i] != '/')
      key += lowerAscii(text[i++]);
    // An attribute without "=" is kept with an empty value. An unquoted value may contain "/",
    // which ends only names.
    if (i < text.size() && text[i] == '=') {
      ++i;
      if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        // The value runs to the next quote of the same kind, so a ">" inside it does not end the
        // tag.
        const size_t close = text.find(text[i], i + 1);
        if (close == std::string::npos) return false;
        value = text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        while (i < text.size() && !isSpace(text[i]) && text[i] != '>') value += text[i++];
      }
    }
    attributes.emplace_back(key, value);
  }
  return false;
}

}  // namespace

// Returns the start tag only. takeSourceMarker accepts it only if the fragment also ends with the
// closing div tag.
std::string sourceMarkerFor(const std::string& pageAddress) {
  std::string address = pageAddress;
  // The ampersand has to be first, or it would escape again the ampersands that the next two
  // replacements put in.
  replaceAll(address, "&", "&amp;");
  replaceAll(address, "\"", "&quot;");
  replaceAll(address, "<", "&lt;");
  return std::string("<div ") + sourceAttribute + "=\"" + address + "\">";
}

// Returns the address and leaves the bare content in fragment, or returns an empty string. A
// content-type tag in front stays removed even when no marker follows.
std::string takeSourceMarker(std::string& fragment) {
  // WebKit puts a content-type meta tag in front of the markup it puts on
  // the clipboard: it goes, and a marker container right after it is taken.
  size_t at = 0;
  while (at < fragment.size() && isSpace(fragment[at])) ++at;
  if (fragment.compare(at, 5, "<meta") == 0 || fragment.compare(at, 5, "<META") == 0) {
    const size_t gt = fragment.find('>', at);
    if (gt != std::string::npos &&
        wxString::FromUTF8(fragment.substr(at, gt - at)).Lower().Find("content-type") != wxNOT_FOUND) {
      fragment.erase(0, gt + 1);
      at = 0;
      while (at < fragment.size() && isSpace(fragment[at])) ++at;
    }
  }
  if (fragment.compare(at, 1, "<") != 0) return std::string();
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  size_t after = 0;
  if (!readStartTag(fragment, at + 1, name, attributes, after) || name != "div") return std::string();
  std::string address;
  bool found = false;
  for (const auto& [key, value] : attributes)
    if (key == sourceAttribute) address = value, found = true;
  if (!found) return std::string();
  size_t end = fragment.size();
  while (end > after && isSpace(fragment[end - 1])) --end;
  // The length check keeps the closing tag from overlapping the start tag that ends at "after".
  if (end < after + 6 || wxString::FromUTF8(fragment.substr(end - 6, 6)).Lower() != "</div>")
    return std::string();
  replaceAll(address, "&quot;", "\"");
  replaceAll(address, "&lt;", "<");
  replaceAll(address, "&gt;", ">");
  // The ampersand comes last, mirroring sourceMarkerFor; earlier, an address that contains the
  // text of an escape would be decoded twice.
  replaceAll(address, "&amp;", "&");
  // The address was copied out before this point; "after" and "end" are positions in the old text
  // and mean nothing from here on.
  fragment = fragment.substr(after, end - 6 - after);
  return address;
}

// With id 7, no name and the setting "png,90" the name starts as "clip-7.", has no extension,
// takes "png" from the setting and becomes "clip-7.png"; the address is "7.png".
ClipboardImagePlan clipboardImagePlan(int32_t id, const wxString& fileName, const wxString& pasteSetting) {
  ClipboardImagePlan plan;
  const wxString base = wxString::Format("%d.", int(id));
  plan.fileName = fileName.empty() ? "clip-" + base : fileName;
  // Searches from the end, so only the last dot marks the extension. A dot that ends the name
  // counts as having none.
  const int dot = plan.fileName.Find('.', true);
  if (dot == wxNOT_FOUND || size_t(dot) + 1 == plan.fileName.length()) {
    plan.type = pasteSetting.BeforeFirst(',').Strip(wxString::both);
    if (plan.type.empty()) plan.type = "bmp";
    if (dot == wxNOT_FOUND) plan.fileName += '.';
    plan.fileName += plan.type;
  } else {
    plan.type = plan.fileName.Mid(size_t(dot) + 1).Lower();
  }
  if (plan.type == "jpg" || plan.type == "jpeg") {
    plan.conversion = ClipboardImagePlan::toJpeg;
  } else if (plan.type == "png") {
    plan.conversion = ClipboardImagePlan::toPng;
  } else {
    // Other types are stored as BMP, and the name must say so: "a.gif" becomes "a.gif.bmp".
    plan.type = "bmp";
    if (!plan.fileName.Lower().EndsWith(".bmp")) plan.fileName += ".bmp";
  }
  // Made from the id and not from the file name: "photo.jpeg" with id 7 gets "7.jpeg".
  plan.address = base + plan.type;
  return plan;
}

wxString clipboardImageTag(const wxString& address) {
  return "<img src=\"" + escaped(address) + "\" align=\"bottom\">";
}

// ---------------------------------------------------------------- insert-HTML preview

wxString previewImageSources(const wxString& html, int32_t documentSerial) {
  // Copies the markup in pieces and puts the document's path before image sources that are a bare
  // number and extension, the form clipboardImagePlan gives. With serial 7, "12.png" gets a prefix
  // that ends in "7/1/".
  wxString out;
  out.reserve(html.length() + 64);
  size_t from = 0;
  const wxString lower = html.Lower();
  const wxString prefix =
      wxString(kNodePagePath.data(), kNodePagePath.size()) + wxString::Format("%d/1/", int(documentSerial));
  for (size_t tag = lower.find("<img "); tag != wxString::npos; tag = lower.find("<img ", tag + 1)) {
    const size_t end = lower.find('>', tag);
    size_t src = lower.find("src=\"", tag + 5);
    // A source behind the tag's ">" belongs to something else. Skipping leaves "from" alone, so
    // the tag is copied unchanged with the next piece.
    if (src == wxString::npos || (end != wxString::npos && src > end)) continue;
    size_t digit = src + 5, k = digit;
    while (k < html.length() && isDigit(html[k])) ++k;
    // Only digits followed directly by a dot qualify; "pics/a.png" and "12/a.png" stay as they
    // are.
    if (k == digit || k >= html.length() || html[k] != '.') continue;
    out += html.substr(from, tag - from);
    out += "<img ";
    out += html.substr(tag + 5, digit - tag - 5);
    out += prefix;
    // Copying resumes at the number itself, so it follows the prefix just written.
    from = digit;
  }
  out += html.substr(from);
  return out;
}
