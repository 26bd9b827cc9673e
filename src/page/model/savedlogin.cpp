/*
 * Matches saved logins to pages and form fields by text alone. A page's address is reduced to a
 * key, and its inputs are sorted by kind, each under a reference made from id or name. The same
 * references and kinds later decide which input takes a saved value, so capture and filling must
 * agree on both.
 */
#include "page/model/savedlogin.h"

#include <wx/regex.h>

wxString loginKey(const wxString& address, uint16_t ownPort) {
  static const wxRegEx parts("^file:///|\\?.+|#.+", wxRE_ADVANCED | wxRE_ICASE);
  // The "://" is required, so the drive in "C:/docs" is no scheme and such a path still becomes
  // the key.
  static const wxRegEx scheme("^[a-z][a-z0-9+.-]*://", wxRE_ADVANCED | wxRE_ICASE);
  wxString key = address;
  // The '/' after the port keeps 2345 from matching an address at 23456.
  const wxString ownFilePrefix = wxString::Format("http://localhost:%u/file/", unsigned(ownPort));
  if (key.Left(ownFilePrefix.length()).IsSameAs(ownFilePrefix, false)) {
    const wxString path = key.Mid(ownFilePrefix.length());
    if (!scheme.Matches(path)) key = path;
  }
  parts.ReplaceAll(&key, wxString());
  return key;
}

wxString loginFieldReference(const wxString& id, const wxString& name) {
  if (!id.empty()) return id;
  if (!name.empty()) return "*" + name;
  return wxString();
}

LoginFieldKind loginFieldKind(const wxString& type) {
  const wxString lower = type.Lower();
  if (lower.empty() || lower == "text" || lower == "email") return LoginFieldKind::user;
  if (lower == "password") return LoginFieldKind::password;
  return LoginFieldKind::none;
}

CapturedLogin captureLoginFields(const std::vector<LoginInput>& inputs) {
  CapturedLogin login;
  for (const LoginInput& input : inputs) {
    const wxString reference = loginFieldReference(input.id, input.name);
    // Skipped before either list grows, which keeps fields and values the same length.
    if (reference.empty()) continue;
    switch (loginFieldKind(input.type)) {
      case LoginFieldKind::user:
        login.userFieldIds.push_back(reference);
        login.userValues.push_back(input.value);
        break;
      case LoginFieldKind::password:
        login.pwdFieldIds.push_back(reference);
        login.pwdValues.push_back(input.value);
        break;
      case LoginFieldKind::none: break;
    }
  }
  return login;
}

bool loginFieldTakes(const LoginInput& input, const wxString& reference, LoginFieldKind kind) {
  if (kind == LoginFieldKind::none || loginFieldKind(input.type) != kind) return false;
  // A lone "*" is refused, as its empty name would equal that of every input without a name.
  if (reference.StartsWith("*")) return reference.length() > 1 && input.name == reference.Mid(1);
  return !reference.empty() && input.id == reference;
}
