// The serialisers that turn the article of an edited page, read from the
// page as a DomTree, back into the node's stored text.
#pragma once

#include <wx/string.h>

#include "webcontrol/model/domwrappers.h"

// The element as HTML, its own tags included. Attributes whose names begin
// with '_' are left out; an img "src" in the document's file form ("/file/",
// a path and "?dbid=" with a serial) is written as "_src" with the path alone,
// every other "src" as it stands (its query included); br, img, hr and input
// have no content or end tag; text of style
// and script elements is written as it stands, other text escaped without
// "<br>"; comments are left out.
wxString domToHtml(const DomTree& element);

// The element's text: a br gives a line feed, texts are copied, the element's
// own tags give nothing. A no-break space gives a blank, since the text page
// shows runs of blanks as no-break spaces.
wxString domToPlainText(const DomTree& element);

// The text after the first '>' up to the last '<'; the whole text when
// either is missing.
wxString innerPart(const wxString& html);
