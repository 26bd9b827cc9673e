// What a save takes out of a node page, decided from the page's state
// values alone (the elements and the change flag: core/pageprotocol.h).
#pragma once

#include <wx/string.h>

#include "core/pageprotocol.h"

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
