/*
 * Turns a DOM tree into HTML or plain text by walking it depth first, with every level appending
 * to one output string. Elements and text nodes are written and other node types are skipped. The
 * HTML form also changes what is stored: attributes beginning with '_' are dropped, and the
 * address of a document file image is written without its query.
 */
#include "page/model/pageserializer.h"

#include "core/strutil.h"

namespace {

// The document's own form of a file image: a "/file/" path followed by the
// document query "?dbid=" and a serial. Its path alone is stored (as "_src");
// the page puts the query of whichever document shows it back.
bool isDocumentFileImage(const wxString& src) {
  if (!src.StartsWith("/file/")) return false;
  const int query = src.Find('?');
  if (query == wxNOT_FOUND) return false;
  const wxString rest = src.Mid(query + 1);
  // "dbid=" has 5 characters, so a length of 5 means that no serial follows.
  if (!rest.StartsWith("dbid=") || rest.length() == 5) return false;
  for (size_t i = 5; i < rest.length(); ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  return true;
}

// Elements whose text the page never parses as markup.
bool isRawTextElement(const wxString& name) { return name == "style" || name == "script"; }

void appendHtml(wxString& out, const DomTree& element) {
  const wxString name = element.name.Lower();
  if (name == "br") {
    out += "<br>";
    return;
  }
  out += '<';
  out += name;
  const bool image = name == "img";
  for (const auto& [attribute, value] : element.attributes) {
    // This drops an "_src" already on the element, so it cannot appear twice beside the one
    // written below.
    if (attribute.StartsWith("_")) continue;
    if (image && attribute.Lower() == "src" && isDocumentFileImage(value)) {
      out += " _src=\"";
      // For example src "/file/a.png?dbid=3" becomes _src "/file/a.png".
      appendHtmlEscaped(out, value.BeforeFirst('?'), kEscapeAttribute);
      out += '"';
      continue;
    }
    out += ' ';
    out += attribute;
    out += "=\"";
    appendHtmlEscaped(out, value, kEscapeAttribute);
    out += '"';
  }
  out += '>';
  // These elements have no content and no end tag, so nothing more is written.
  if (image || name == "hr" || name == "input") return;
  // A parser does not decode entities inside style and script, so an escaped "a && b" would come
  // back as different code.
  const bool raw = isRawTextElement(name);
  for (const DomTree& child : element.children) {
    if (child.type == DOM_ELEMENT_NODE)
      appendHtml(out, child);
    else if (child.type == DOM_TEXT_NODE) {
      if (raw)
        out += child.value;
      else
        appendHtmlEscaped(out, child.value, kEscapeElementText);
    }
  }
  out += "</";
  out += name;
  out += '>';
}

void appendPlain(wxString& out, const DomTree& element) {
  if (element.name.Lower() == "br") {
    out += '\n';
    return;
  }
  for (const DomTree& child : element.children) {
    if (child.type == DOM_ELEMENT_NODE)
      appendPlain(out, child);
    else if (child.type == DOM_TEXT_NODE) {
      // No-break spaces become ordinary blanks in the plain text.
      for (wxUniChar c : child.value) out += c == 0xA0 ? wxUniChar(' ') : c;
    }
  }
}

}  // namespace

wxString domToHtml(const DomTree& element) {
  wxString out;
  appendHtml(out, element);
  return out;
}

wxString domToPlainText(const DomTree& element) {
  wxString out;
  appendPlain(out, element);
  return out;
}

wxString innerPart(const wxString& html) {
  const int open = html.Find('>');
  const int close = html.Find('<', true);
  // The content lies between the first '>' and the last '<': "<p>a<b>c</b></p>" gives "a<b>c</b>".
  // In "<br>" the last '<' comes before the '>', so the text is returned whole.
  if (open == wxNOT_FOUND || close == wxNOT_FOUND || close <= open) return html;
  return html.Mid(open + 1, close - open - 1);
}
