#include "core/urlutil.h"
#include "core/scopedglobal.h"

#include <gtest/gtest.h>

TEST(UrlUtil, EncodeKeepsUrlCharactersAndEscapesTheRest) {
  struct Case {
    const wchar_t* in;
    const char* out;
  } cases[] = {{L"a b", "a%20b"},     {L"1+1", "1%2b1"},          {L"/doc/1?a=1&b=%41", "/doc/1?a=1&b=%41"},
               {L"\u00E9", "%c3%a9"}, {L"#,\"'", "%23%2c%22%27"}, {L"A-Z_a.z~:", "A-Z_a.z~:"}};
  for (const Case& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << c.out;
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
  } cases[] = {{"www.example.com", "example.com"}, {"a.b.co.uk", "b.co.uk"}, {"example.com", "example.com"},
               {"localhost", "localhost"},         {"co.uk", "co.uk"},       {"x.co.uk", "x.co.uk"},
               {"a.b.example.de", "example.de"},   {"a.bb.cc", "a.bb.cc"},   {"z.a.bb.cc", "a.bb.cc"}};
  for (const Case& c : cases) EXPECT_EQ(baseDomain(c.host), c.base) << c.host;
}

// A folder put in front of a path that is still to be decoded keeps its
// "+" and "%" characters.
TEST(UrlUtil, ProtectedTextSurvivesDecoding) {
  for (const char* text : {"C++ notes", "100% notes", "a%20b+%zz%", "/plain/folder"})
    EXPECT_EQ(urlDecode(protectFromUrlDecode(text)), text) << text;
}
