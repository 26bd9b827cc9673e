// Saved logins as the page view finds them: the login key, field
// references, field kinds (case ignored) and which inputs take a value.
#include "page/model/savedlogin.h"

#include <gtest/gtest.h>

namespace {

TEST(SavedLogin, KeysDropLocalPrefixesQueryAndFragment) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"https://example.org/login?next=/home", "https://example.org/login"},
      {"https://example.org/login#form", "https://example.org/login"},
      {"https://example.org/login?a=1#b", "https://example.org/login"},
      {"https://example.org/login", "https://example.org/login"},
      {"https://example.org/login?", "https://example.org/login?"},  // nothing after the '?'
      {"http://localhost:2345/file//home/u/login.html", "/home/u/login.html"},
      {"file:////home/u/login.html", "/home/u/login.html"},
      {"FILE:////home/u/login.html?x=1", "/home/u/login.html"},
      {"HTTP://LOCALHOST:2345/FILE//home/u/login.html", "/home/u/login.html"},
      {"https://example.org/file:///x", "https://example.org/file:///x"},  // only a leading prefix
  };
  for (const auto& c : cases) EXPECT_EQ(loginKey(c.address, 2345), c.key) << c.address;
  EXPECT_EQ(loginKey("http://localhost:2345/file//home/u/a.html", 2345),
            loginKey("file:////home/u/a.html", 2345))
      << "a local file page and its file address share one key";
}

// Another server on this machine, at another port, may answer "/file/"
// addresses too; and our own "/file/" may be given an address as its path.
// Neither page may take the login saved for a file page or for the site.
TEST(SavedLogin, OnlyOurOwnServersFilePagesShareTheKeyOfTheirFile) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"http://localhost:2346/file//home/u/login.html", "http://localhost:2346/file//home/u/login.html"},
      {"http://localhost:23456/file//home/u/login.html", "http://localhost:23456/file//home/u/login.html"},
      {"http://localhost:234/file//home/u/login.html", "http://localhost:234/file//home/u/login.html"},
      {"http://localhost:2345/file/http://127.0.0.1:8000/login",
       "http://localhost:2345/file/http://127.0.0.1:8000/login"},
      {"http://localhost:2345/file/file:///home/u/login.html",
       "http://localhost:2345/file/file:///home/u/login.html"},
      {"http://localhost:2345/file/C:/docs/login.html", "C:/docs/login.html"},  // a drive is no scheme
      {"http://localhost:2345/file/~./login.html?dbid=1", "~./login.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(loginKey(c.address, 2345), c.key) << c.address;
}

TEST(SavedLogin, FormsGiveUserAndPasswordFieldsInPageOrder) {
  const std::vector<LoginInput> inputs = {
      {"", "", "q", "search words"},     // no type: a user field, by name
      {"TEXT", "login", "user", "ann"},  // by id, type in capitals
      {"hidden", "csrf", "", "token"},
      {"PASSWORD", "", "pass", "s3cret"},
      {"checkbox", "keep", "keep", "on"},
      {"email", "", "", "no-reference@example.org"},  // neither id nor name: ignored
      {"Email", "", "mail", "a@example.org"},
      {"password", "pin", "pin", ""},
      {"submit", "", "go", "Log in"},
  };
  const CapturedLogin login = captureLoginFields(inputs);
  EXPECT_EQ(login.userFieldIds, (std::vector<wxString>{"*q", "login", "*mail"}));
  EXPECT_EQ(login.userValues, (std::vector<wxString>{"search words", "ann", "a@example.org"}));
  EXPECT_EQ(login.pwdFieldIds, (std::vector<wxString>{"*pass", "pin"}));
  EXPECT_EQ(login.pwdValues, (std::vector<wxString>{"s3cret", ""}));
}

TEST(SavedLogin, OnlyInputsOfTheValuesKindTakeIt) {
  const LoginInput passwordByName{"password", "", "secret", ""};
  const LoginInput textByName{"text", "", "secret", ""};
  const LoginInput upperPassword{"PASSWORD", "p1", "x", ""};
  const LoginInput hiddenById{"hidden", "user", "", ""};
  const LoginInput emailById{"email", "user", "", ""};
  const struct {
    const LoginInput& input;
    const char* reference;
    LoginFieldKind kind;
    bool takes;
  } cases[] = {
      {passwordByName, "*secret", LoginFieldKind::password, true},
      {textByName, "*secret", LoginFieldKind::password, false},  // same name, not a password input
      {textByName, "*secret", LoginFieldKind::user, true},
      {passwordByName, "*secret", LoginFieldKind::user, false},
      {passwordByName, "*other", LoginFieldKind::password, false},
      {passwordByName, "*", LoginFieldKind::password, false},
      {upperPassword, "p1", LoginFieldKind::password, true},
      {upperPassword, "P1", LoginFieldKind::password, false},  // ids are compared exactly
      {hiddenById, "user", LoginFieldKind::user, false},
      {emailById, "user", LoginFieldKind::user, true},
      {emailById, "", LoginFieldKind::user, false},
      {emailById, "user", LoginFieldKind::none, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(loginFieldTakes(c.input, c.reference, c.kind), c.takes)
        << c.input.type << " " << c.reference << " " << int(c.kind);
}

}  // namespace
