/*
 * Sorts and shortens addresses by comparing them with the local server's base address and cutting
 * them at fixed places. The base must end in '/': classifyLocation takes what follows it as the
 * first path part, and pageStatusText steps back one character to keep that slash. An empty base
 * means that no address is local. Nothing is kept between calls but one compiled pattern.
 */
#include "page/model/pagelocation.h"

#include <cstdint>
#include <vector>

#include <wx/regex.h>

#include "core/nodepageaddress.h"
#include "core/strutil.h"
#include "core/urlutil.h"

namespace {

// The host of an http or https address; false for any other address.
bool webHost(const wxString& url, wxString& host) {
  // Compiled once, at the first call. GetMatch reads the result of the last Matches on this
  // object, so the two calls belong together. The host group runs to the next '/' and includes a
  // port.
  static const wxRegEx pattern("^(?:http|https)://([^/]+)", wxRE_ADVANCED);
  if (!pattern.Matches(url)) return false;
  host = pattern.GetMatch(url, 1);
  return true;
}

}  // namespace

LocationClass classifyLocation(const wxString& address, const wxString& base) {
  LocationClass result;
  if (address.empty() || address == "about:blank") return result;
  // The test for an empty base is needed because every string starts with the empty string, which
  // would make every address local.
  if (!base.empty() && address.StartsWith(base)) {
    std::vector<wxString> parts;
    splitString(address.Mid(base.length()), '/', parts);
    const wxString first = parts.empty() ? wxString() : parts[0];
    if (first == "doc") {
      // "doc/SERIAL/GROUP/NODE" with nothing after the node's own part.
      const std::string text = address.utf8_string();
      const auto page = splitNodePageUrl(text);
      if (!page) return result;
      // "42/" is cut to "42", while "42/5" still holds a '/' and is ignored. A lone "/" is not cut
      // and is refused the same way.
      std::string_view nodePart = page->path.node;
      if (nodePart.size() > 1 && nodePart.back() == '/')
        nodePart.remove_suffix(1);  // a final '/' adds no part
      if (nodePart.find('/') != std::string_view::npos) return result;
      const long group = nodePageNumber(page->path.group), node = nodePageNumber(nodePart);
      // The result is filled only after this check, so an ignored address keeps all its numbers at
      // 0. The serial is not checked and may be 0.
      if (group <= 0 || node <= 0) return result;
      result.kind = PageLocation::nodePage;
      result.serial = nodePageNumber(page->path.serial);
      result.group = group;
      result.node = node;
      return result;
    }
    result.kind = first == "appdata" ? PageLocation::appData : PageLocation::otherLocal;
    return result;
  }
  result.kind = address.StartsWith("view-source:") ? PageLocation::viewSource : PageLocation::webPage;
  return result;
}

bool sameSiteAsNode(const wxString& nodeUrl, const wxString& address) {
  wxString nodeHost, host;
  return webHost(nodeUrl, nodeHost) && webHost(address, host) && baseDomain(nodeHost) == baseDomain(host);
}

wxString siteOfAddress(const wxString& address) {
  const size_t slash = address.length() > 9 ? address.find('/', 9) : wxString::npos;
  return slash == wxString::npos ? address : address.substr(0, slash);
}

wxString untitledPageTitle(const wxString& address, const wxString& base) {
  wxString title = urlDecode(address);
  if (!base.empty() && title.StartsWith(base)) {
    const size_t slash = title.length() > 17 ? title.find('/', 17) : wxString::npos;
    if (slash != wxString::npos) title = title.substr(slash);
  }
  return title;
}

wxString pageStatusText(const wxString& text, const wxString& base) {
  if (base.empty() || !text.StartsWith(base)) return text;
  if (text.Mid(base.length(), 4) == "doc/") return "node:" + text.AfterLast('/');
  return text.Mid(base.length() - 1);
}
