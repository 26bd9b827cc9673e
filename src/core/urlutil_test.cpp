#include "core/urlutil.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/utf8text.h"
#include "testsupport/command.h"

TEST(UrlUtil, EncodeKeepsUrlCharactersAndEscapesTheRest) {
  struct Case {
    const wchar_t* in;
    const char* out;
  } cases[] = {{L"a b", "a%20b"},     {L"1+1", "1%2b1"},          {L"/doc/1?a=1&b=%41", "/doc/1?a=1&b=%41"},
               {L"\u00E9", "%c3%a9"}, {L"#,\"'", "%23%2c%22%27"}, {L"A-Z_a.z~:", "A-Z_a.z~:"}};
  for (const Case& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << c.out;
}

namespace {

std::string hexOf(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) (out += hex[c >> 4]) += hex[c & 15];
  return out;
}

}  // namespace

// Python's quote with the same safe= characters is the oracle (it writes
// upper-case hex; the lower-case form is its output with the escapes lowered).
// The kept sets are those of the URL, path, link and search-query encoders.
TEST(UrlUtil, PercentEncodeMatchesPythonQuote) {
  if (!haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  std::string everyByte;
  for (int c = 0; c < 256; ++c) everyByte += char(c);
  const std::string text = encodeUtf8(wxString(L"Caf\u00E9 \u20AC\U0001F600 a+b=c&d?e#f@g %41 ../~x"));
  const char* keptSets[] = {".:/-_~%?=&", "_.-~/", "%&-./:=?_~+#@", ".:/-_~"};
  std::string input;
  for (const char* kept : keptSets)
    for (const std::string& bytes : {everyByte, text}) input += hexOf(kept) + " " + hexOf(bytes) + "\n";
  CommandResult python =
      runCommand({"python3", "-c",
                  "import re,sys\n"
                  "from urllib.parse import quote\n"
                  "for line in sys.stdin:\n"
                  "  kept, data = (bytes.fromhex(w) for w in line.rstrip('\\n').split(' '))\n"
                  "  q = quote(data, safe=kept.decode())\n"
                  "  print(q, re.sub('%[0-9A-F]{2}', lambda m: m.group().lower(), q))\n"},
                 input);
  ASSERT_EQ(python.exitCode, 0) << python.err;
  std::istringstream lines(python.out);
  for (const char* kept : keptSets) {
    for (const std::string& bytes : {everyByte, text}) {
      std::string upper, lower;
      ASSERT_TRUE(lines >> upper >> lower) << kept;
      EXPECT_EQ(percentEncodeBytes(bytes, kept, HexDigits::upper), upper) << kept;
      EXPECT_EQ(percentEncodeBytes(bytes, kept, HexDigits::lower), lower) << kept;
    }
    EXPECT_EQ(percentEncode(wxString::FromUTF8(text), kept, HexDigits::upper),
              wxString(percentEncodeBytes(text, kept, HexDigits::upper)))
        << kept;
  }
}

TEST(UrlUtil, DecodeBytesAsStrictUtf8) {
  struct Case {
    std::string in;
    const wchar_t* out;
  } cases[] = {{"a+b", L"a b"},       {"%41", L"A"},         {"x%4", L"x%4"}, {"x%", L"x%"},
               {"%c3%a9", L"\u00E9"}, {"%2z", L" "},         {"a%zzb", L"a"}, {"%ff", L""},
               {"\xC3", L""},         {"%41%4A%4a", L"AJJ"}, {"", L""}};
  for (const Case& c : cases) EXPECT_EQ(urlDecodeUtf8(c.in), wxString(c.out)) << c.in;
  EXPECT_EQ(urlDecode(L"caf%C3%A9+%C3%A9"), wxString(L"caf\u00E9 \u00E9"));
  for (const wchar_t* text : {L"a b+c/d?e=\u00E9&f#g", L"100%"})
    EXPECT_EQ(urlDecode(urlEncode(text)), wxString(text));
}

TEST(UrlUtil, HexToInt) {
  EXPECT_EQ(hexToInt(""), 0);
  EXPECT_EQ(hexToInt("fF"), 255);
  EXPECT_EQ(hexToInt("1g"), 16);
  EXPECT_EQ(hexToInt("7fffffff"), 0x7fffffff);
}

TEST(UrlUtil, ExternalAndViewableUrls) {
  ScopedGlobal<wxString> baseSwap{serverBaseUrl, "http://localhost:20123/"};
  struct Case {
    const char* url;
    bool external;
  } ext[] = {{"http://localhost:20123/doc/1/1/2", false},
             {"http://example.com", true},
             {"https://x", true},
             {"file:///tmp/a.html", true},
             {"/tmp/a.htm", true},
             {"/tmp/a.HTML", false},
             {"HTTP://x", false},
             {"ftp://x/a.txt", false}};
  for (const Case& c : ext) EXPECT_EQ(isExternalWebUrl(c.url), c.external) << c.url;
  ScopedGlobal<wxString> noBase{serverBaseUrl, wxString()};

  struct View {
    const char* url;
    bool viewable;
  } view[] = {{"http://x/a.exe", true},     {"file:///tmp/readme", true}, {"file:///tmp/a.PNG", true},
              {"file:///tmp/a.exe", false}, {"file:///tmp/a.htm", true},  {"file:///tmp/a.pdf", false}};
  for (const View& v : view) EXPECT_EQ(isViewableFileUrl(v.url), v.viewable) << v.url;
}

TEST(UrlUtil, BaseDomain) {
  struct Case {
    const char* host;
    const char* base;
  } cases[] = {{"www.example.com", "example.com"},
               {"a.b.co.uk", "b.co.uk"},
               {"example.com", "example.com"},
               {"localhost", "localhost"},
               {"co.uk", "co.uk"},
               {"x.co.uk", "x.co.uk"},
               {"a.b.example.de", "example.de"},
               {"a.bb.cc", "a.bb.cc"},
               {"z.a.bb.cc", "a.bb.cc"},
               // An IP address is its own domain; a name that only looks like one is not.
               {"127.0.0.1", "127.0.0.1"},
               {"10.0.0.1", "10.0.0.1"},
               {"[::1]", "[::1]"},
               {"1.2.3.4.example.org", "example.org"},
               {"1.2.3.4444", "3.4444"}};
  for (const Case& c : cases) EXPECT_EQ(baseDomain(c.host), c.base) << c.host;
  struct HostCase {
    const char* url;
    const char* host;
  } hosts[] = {{"http://127.0.0.1:40101/login", "127.0.0.1"},
               {"https://ann:pw@www.example.org:8443/x?y#z", "www.example.org"},
               {"http://[::1]:8080/", "[::1]"},
               {"https://example.org", "example.org"},
               {"http://a.org?q=b.c/d", "a.org"},
               {"file:///home/u/a.html", ""},
               {"ftp://example.org/", ""}};
  for (const HostCase& c : hosts) EXPECT_EQ(webAddressHost(c.url), c.host) << c.url;
}

// A folder put in front of a path that is still to be decoded keeps its
// "+" and "%" characters.
TEST(UrlUtil, ProtectedTextSurvivesDecoding) {
  for (const char* text : {"C++ notes", "100% notes", "a%20b+%zz%", "/plain/folder"})
    EXPECT_EQ(urlDecode(protectFromUrlDecode(text)), text) << text;
}
