#include "webcontrol/model/addressfixup.h"

#include "core/urlutil.h"

namespace {

bool isDigits(const wxString& text) {
  if (text.empty()) return false;
  for (wxUniChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

wxString fixUpAddress(const wxString& address) {
  if (address.empty()) return address;
  if (address[0] == '/') return "file://" + wxString::FromUTF8(percentEncodePath(address.utf8_string()));
  // The host part: up to the first '/', '?' or '#'.
  const size_t end = address.find_first_of("/?#");
  const wxString host = address.substr(0, end);
  const size_t colon = host.find(':');
  // "name:digits" is a host with its port; any other "word:" begins a scheme.
  if (colon != wxString::npos)
    return colon > 0 && isDigits(host.substr(colon + 1)) ? "http://" + address : address;
  const bool looksLikeHost = host.find('.') != wxString::npos && host.find_first_of(" \t") == wxString::npos;
  return looksLikeHost ? "http://" + address : address;
}
