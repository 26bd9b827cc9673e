/*
 * Writes an element tree as HTML in one recursive pass that appends to a single string. The page's
 * address is handed down unchanged, so links at every depth are resolved against the same base.
 */
#include "page/model/webpageserializer.h"

#include "core/strutil.h"
#include "page/model/pageedit.h"

namespace {

void appendWebHtml(wxString& out, const DomTree& element, const wxString& pageUrl) {
  const wxString name = element.name.Lower();
  // Returns before the attributes, so a br loses any it had.
  if (name == "br") {
    out += "<br>";
    return;
  }
  out << '<' << name;
  for (const auto& [attribute, value] : element.attributes) {
    const wxString lowerName = attribute.Lower();
    const bool linked =
        (name == "a" && lowerName == "href") || ((name == "img" || name == "script") && lowerName == "src");
    out << ' ' << lowerName << "=\"";
    // The address is resolved first and escaped afterwards, so absoluteUrl sees a plain '&' and
    // not "&amp;".
    appendHtmlEscaped(out, linked ? absoluteUrl(pageUrl, value) : value, kEscapeAttribute);
    out << '"';
  }
  out << '>';
  if (name == "img" || name == "hr" || name == "input") return;
  // Browsers do not decode entities in style and script, so escaping "a < b" there would change
  // the code.
  const bool raw = name == "style" || name == "script";
  for (const DomTree& child : element.children) {
    // Nodes of other types, such as comments, match neither branch and are dropped.
    if (child.type == DOM_ELEMENT_NODE)
      appendWebHtml(out, child, pageUrl);
    else if (child.type == DOM_TEXT_NODE)
      raw ? void(out += child.value) : appendHtmlEscaped(out, child.value, kEscapeElementText);
  }
  out << "</" << name << '>';
}

}  // namespace

wxString domToWebPageHtml(const DomTree& element, const wxString& pageUrl) {
  wxString out;
  appendWebHtml(out, element, pageUrl);
  return out;
}
