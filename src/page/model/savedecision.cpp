#include "page/model/savedecision.h"

#include <algorithm>

std::vector<wxString> hoistedOutlinerModes() { return {"H", "2"}; }

bool articleSourceFor(const wxString& mime, const wxString& outlinerMode, ArticleSource& source) {
  source = ArticleSource();
  if (mime == "text/plain") {
    source.plainText = true;
    source.element = "text";
    return true;
  }
  if (mime != "text/html") return false;
  const std::vector<wxString> hoisted = hoistedOutlinerModes();
  if (std::find(hoisted.begin(), hoisted.end(), outlinerMode) != hoisted.end()) {
    source.hoisted = true;
    source.element = "_esc_";
    source.fallbackElement = "text";
  } else {
    source.element = "text";
  }
  return true;
}

bool isModifiedFlag(const wxString& textmodified) { return textmodified.Find('*') != wxNOT_FOUND; }

bool flagStoresHtmlBody(const wxString& textmodified) {
  return textmodified.length() == 3 && (textmodified[1] == '*' || textmodified[2] == '*');
}
