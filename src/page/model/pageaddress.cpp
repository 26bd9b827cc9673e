#include "page/model/pageaddress.h"

#include "core/filepath.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"

wxString articleUrl(const ArticleAddress& a) {
  if (a.url.empty() || !a.editable.empty()) return nodePageUrl(a.port, a.serial, a.group, a.node) + a.anchor;
  if (a.url.StartsWith("node:")) return nodePageFolderUrl(a.port, a.serial, a.group) + a.url.AfterFirst(':');
  if (a.url.StartsWith("/")) return wxString::Format("http://localhost:%hu", a.port) + a.url;
  if (const auto target = resolveFileLink(encodeUtf8(a.url), documentFolderOf(a.documentFile))) {
    // A text file shows in the page server's text page, any other file as the
    // browser shows it: both from the standard address of its path.
    const std::string& path = target->path;
    if (wxString::FromUTF8(path).Lower().EndsWith(".txt")) {
      // A drive path keeps its ":", which tells the server the path is absolute.
      const size_t drive = isAbsolutePath(path) && path[0] != '/' ? 2 : 0;
      return wxString::Format("http://localhost:%hu/file/", a.port) +
             wxString::FromUTF8(path.substr(0, drive) + percentEncodePath(path.substr(drive)));
    }
    return wxString::FromUTF8(fileUrlOf(path));
  }
  return a.url;
}

bool isOwnNodePage(const wxString& uri, uint16_t port, long serial, long node) {
  // The query and the anchor are no part of the page's address.
  const std::string text = uri.BeforeFirst('#').BeforeFirst('?').utf8_string();
  const auto address = splitNodePageUrl(text);
  if (!address || address->port != std::to_string(port)) return false;
  const NodePagePath& path = address->path;
  return isWholeNodePageNumber(path.serial) && isWholeNodePageNumber(path.group) &&
         isWholeNodePageNumber(path.node) && nodePageNumber(path.serial) == serial &&
         nodePageNumber(path.node) == node;
}
