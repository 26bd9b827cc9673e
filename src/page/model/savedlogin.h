// The saved logins of web pages as the page view finds them, without a
// window: the key a login is saved under, how a saved login names a form
// field (its reference), which inputs are user and password fields, and the
// four lists a captured form gives the save dialog.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

// The key of a page's login: its address without a leading "file:///"
// prefix or "/file/" prefix of this program's own page server
// ("http://localhost:OWNPORT/file/"), without the query from the first '?'
// and without the fragment from the first '#' (case-insensitive prefixes).
// The server prefix is kept when what follows it is itself an address with
// a scheme ("http://..."): a page of another server on this machine, or of
// our server's "/file/" naming an address, never shares the key of a file
// page or of the web page it names.
wxString loginKey(const wxString& address, uint16_t ownPort);

// How a saved login names a form field: the input's id, or '*' followed by
// its name when it has no id; empty (the input is ignored) with neither.
wxString loginFieldReference(const wxString& id, const wxString& name);

enum class LoginFieldKind { none, user, password };

// The kind of an input by its type, compared without regard to case: no
// type, "text" and "email" are user fields, "password" password fields,
// every other type neither.
LoginFieldKind loginFieldKind(const wxString& type);

// One input element of a page as the page view reads it.
struct LoginInput {
  wxString type;   // the type property
  wxString id;     // the id property
  wxString name;   // the name attribute
  wxString value;  // the current (live) value
};

// The user and password fields of a form, in page order: entry n of a field
// list and of its value list describe the same input.
struct CapturedLogin {
  std::vector<wxString> userFieldIds, userValues, pwdFieldIds, pwdValues;
};

// Sorts the page's inputs into user and password fields; inputs without a
// reference or of another kind are left out.
CapturedLogin captureLoginFields(const std::vector<LoginInput>& inputs);

// Whether a saved value of `kind` is filled into the input that `reference`
// names: the input must be of that kind (a password only into password
// inputs, a user name only into user inputs), and a '*' reference names every
// input of that name. An id reference is looked up by the caller.
bool loginFieldTakes(const LoginInput& input, const wxString& reference, LoginFieldKind kind);
