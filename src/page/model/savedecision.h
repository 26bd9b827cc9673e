// What a save takes out of a node page, decided from the page's state
// values alone.
#pragma once

#include <vector>

#include <wx/string.h>

// Where the article of a page is read from.
struct ArticleSource {
  bool plainText = false;    // serialise as text, not HTML
  bool hoisted = false;      // send "saveHoistedNode" first
  wxString element;          // the container to read
  wxString fallbackElement;  // read when element is missing; empty for none
};

// The source for a node of MIME type mime whose page reports outlinerMode.
// Plain text: "text". HTML in the outliner modes "H" and "2", where the page
// server put the article into the hidden "_esc_": that element (the page
// script writes the whole article there on "saveHoistedNode"), or "text" when
// the page has none (a node without a body gets no "_esc_"). Other HTML:
// "text". False for any other type.
bool articleSourceFor(const wxString& mime, const wxString& outlinerMode, ArticleSource& source);

// The outliner modes ("H", "2") in which the page holds the whole article in
// "_esc_": there it is read after the page was sent "saveHoistedNode".
std::vector<wxString> hoistedOutlinerModes();

// The change flag marks the page as modified: it holds a '*'.
bool isModifiedFlag(const wxString& textmodified);

// An HTML page's flag asks for a new body: exactly three characters, a '*'
// in the second or third.
bool flagStoresHtmlBody(const wxString& textmodified);
