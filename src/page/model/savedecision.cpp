/*
 * Maps a node's MIME type and outliner mode to the page element a save reads, with the mode
 * consulted for HTML alone.
 */
#include "page/model/savedecision.h"

bool articleSourceFor(const wxString& mime, const wxString& outlinerMode, ArticleSource& source) {
  // Clears what an earlier call left, so a false result comes with an empty source.
  source = ArticleSource();
  if (mime == "text/plain") {
    source.plainText = true;
    source.element = pageid::article;
    return true;
  }
  if (mime != "text/html") return false;
  if (isHoistedOutlinerMode(outlinerMode)) {
    source.hoisted = true;
    source.element = pageid::hoistStore;
    source.fallbackElement = pageid::article;
  } else {
    source.element = pageid::article;
  }
  return true;
}
