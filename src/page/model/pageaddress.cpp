#include "page/model/pageaddress.h"


#include "core/filepath.h"
#include "core/strutil.h"
#include "core/urlutil.h"
#include "core/utf8text.h"

wxString nodePageUrl(uint16_t port, long serial, long group, long node) {
  return wxString::Format("http://localhost:%hu/doc/%ld/%ld/%ld", port, serial, group, node);
}

wxString articleUrl(const ArticleAddress& a) {
  if (a.url.empty() || !a.editable.empty()) return nodePageUrl(a.port, a.serial, a.group, a.node) + a.anchor;
  if (a.url.StartsWith("node:"))
    return wxString::Format("http://localhost:%hu/doc/%ld/%ld/", a.port, a.serial, a.group) +
           a.url.AfterFirst(':');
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
  const wxString prefix = wxString::Format("http://localhost:%hu/doc/", port);
  if (!uri.StartsWith(prefix)) return false;
  wxString rest = uri.Mid(prefix.length());
  rest = rest.BeforeFirst('#').BeforeFirst('?');
  const wxString serialPart = rest.BeforeFirst('/');
  rest = rest.AfterFirst('/');
  const wxString groupPart = rest.BeforeFirst('/');
  const wxString nodePart = rest.AfterFirst('/');
  long s = 0, g = 0, n = 0;
  auto number = [](const wxString& text, long& out) {
    return !text.empty() && text.find_first_not_of("0123456789") == wxString::npos && text.ToLong(&out);
  };
  return number(serialPart, s) && number(groupPart, g) && number(nodePart, n) && s == serial && n == node;
}
