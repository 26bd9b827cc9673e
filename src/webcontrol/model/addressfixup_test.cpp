/*
 * Checks fixUpAddress against a table of typed addresses and the addresses expected to be loaded,
 * covering paths, hosts and input that has to stay unchanged.
 */
#include <gtest/gtest.h>

#include "webcontrol/model/addressfixup.h"

namespace {

TEST(AddressFixUp, PathsBecomeFileUrlsAndHostsGetHttp) {
  const struct {
    const char* typed;
    const char* loaded;
  } cases[] = {
      {"/home/u/export.html", "file:///home/u/export.html"},
      {"/tmp/my export/caf\xC3\xA9.html", "file:///tmp/my%20export/caf%C3%A9.html"},
      {"/tmp/a#b?.html", "file:///tmp/a%23b%3F.html"},
      {"127.0.0.1:40101", "http://127.0.0.1:40101"},
      {"127.0.0.1:8080/x?q=1", "http://127.0.0.1:8080/x?q=1"},
      {"localhost:8080", "http://localhost:8080"},
      {"example.org", "http://example.org"},
      {"www.example.org/a/b.html#top", "http://www.example.org/a/b.html#top"},
      // Addresses with a scheme, and words that name no host, stay.
      {"http://example.org", "http://example.org"},
      {"https://example.org:8443/a", "https://example.org:8443/a"},
      {"file:///home/u/a.html", "file:///home/u/a.html"},
      {"about:blank", "about:blank"},
      {"view-source:http://example.org/", "view-source:http://example.org/"},
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"data:text/html,<p>a.b</p>", "data:text/html,<p>a.b</p>"},
      {"intranet", "intranet"},
      {"two words.here", "two words.here"},
      {":8080", ":8080"},
      {"", ""},
  };
  // Both columns hold UTF-8 bytes, hence FromUTF8 on either side. The typed text is printed on
  // failure to tell which row it was.
  for (const auto& c : cases)
    EXPECT_EQ(fixUpAddress(wxString::FromUTF8(c.typed)), wxString::FromUTF8(c.loaded)) << c.typed;
}

}  // namespace
