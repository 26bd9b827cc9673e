#include "page/model/pageaddress.h"

#include <wx/filename.h>
#include <wx/regex.h>

#include "core/strutil.h"

namespace {

// A "file:///" or "/file/" link's path, absolute and with '/' separators;
// false when url is neither.
bool localFilePath(const wxString& url, const wxString& documentFile, wxString& path) {
  static const wxRegEx pattern("(^file:///|^/file/)((.{1,2}).*)", wxRE_ADVANCED);
  if (!pattern.IsValid() || !pattern.Matches(url)) return false;
  path = pattern.GetMatch(url, 2);
  const wxString head = pattern.GetMatch(url, 3);
  if (head.length() < 2 || (head[1] != ':' && head != "//")) {
    restoreParentPathMarker(path);
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE,
                   wxFileName(documentFile).GetPath());
    path = name.GetFullPath();
  }
  path.Replace("\\", "/");
  return true;
}

}  // namespace

wxString articleUrl(const ArticleAddress& a) {
  if (a.url.empty() || !a.editable.empty()) return nodePageUrl(a.port, a.serial, a.group, a.node) + a.anchor;
  if (a.url.StartsWith("node:")) return nodePageFolderUrl(a.port, a.serial, a.group) + a.url.AfterFirst(':');
  if (a.url.StartsWith("/")) return wxString::Format("http://localhost:%hu", a.port) + a.url;
  wxString path;
  if (localFilePath(a.url, a.documentFile, path)) {
    if (path.Lower().EndsWith(".txt")) return wxString::Format("http://localhost:%hu/file/", a.port) + path;
    return "file:///" + path;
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
