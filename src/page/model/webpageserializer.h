// The serialiser of a shown web page's body, for importing the page into a
// node: as the article serialiser (page/model/pageserializer.h), but
// attribute names in lower case, every attribute written (those beginning
// with '_' too, an img "src" as it stands), and the "href" of a and the
// "src" of img and script made absolute against the page's address, so
// that the imported copy still finds what it links to.
#pragma once

#include <wx/string.h>

#include "webcontrol/model/domwrappers.h"

wxString domToWebPageHtml(const DomTree& element, const wxString& pageUrl);
