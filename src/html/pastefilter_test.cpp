#include "html/pastefilter.h"

#include <gtest/gtest.h>

namespace {

TEST(PasteFilter, ScriptsHandlersAndScriptAddressesGo) {
  struct Case {
    const char *html, *clean;
  } cases[] = {
      {"<p>a</p><script>alert(1)</script><p>b</p>", "<p>a</p><p>b</p>"},
      {"<SCRIPT src=\"x.js\"></SCRIPT >c", "c"},
      {"<script>never closed <p>gone", ""},
      {"<img src=\"a.png\" onerror=\"alert(1)\">", "<img src=\"a.png\">"},
      {"<body ONLOAD='x()' class=k>", "<body class=\"k\">"},
      {"<iframe SRCDOC=\"<script>x()</script>\" title=t></iframe>", "<iframe title=\"t\"></iframe>"},
      {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\" JaVa\tScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"&#106;avascript&#x3A;x\">x</a>", "<a>x</a>"},
      {"<a href=\"java&Tab;script&colon;x\">x</a>", "<a>x</a>"},
      {"<form action=\"vbscript:x\"><button formaction=javascript:y>b</button></form>",
       "<form><button>b</button></form>"},
      // What is no script stays byte for byte.
      {"<a href=\"http://a.org/?q=javascript:\" title='on'>x</a><!-- <script> -->",
       "<a href=\"http://a.org/?q=javascript:\" title='on'>x</a><!-- <script> -->"},
      {"<img alt=\"javascript: the book\" src=\"b.png\">",
       "<img alt=\"javascript: the book\" src=\"b.png\">"},
      {"a < b and <3", "a < b and <3"},
      // A comment ends where a browser ends it, so no script hides after it.
      {"<!--><script>x()</script><p>a</p>", "<!--><p>a</p>"},
      {"<!---><script>x()</script><!-- -->", "<!---><!-- -->"},
      {"<!-- a --!><script>x()</script><!-- -->", "<!-- a --!><!-- -->"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizePastedHtml(c.html), c.clean) << c.html;
}

// Addresses of the server's action routes go from every attribute that
// loads as the page is shown, however they are written; a link keeps them
// (only a click follows it), and other addresses stay byte for byte.
TEST(PasteFilter, ActionRouteAddressesThatLoadWithoutAClickGo) {
  struct Case {
    const char *html, *clean;
  } cases[] = {
      // The image, relative and absolute.
      {"<img src=\"/open/%3c/bin/sh%3e?dbid=1&args=-c%20%22id%20%3E/tmp/x%22\">", "<img>"},
      {"<img src=\"http://localhost:2345/open/%3c/bin/sh%3e?dbid=1\" alt=\"a\">", "<img alt=\"a\">"},
      {"<img src=\"http://127.0.0.1:2345/app/save?dbid=1\">", "<img>"},
      {"<iframe src=\"/app/pasteText?dbid=1\"></iframe>", "<iframe></iframe>"},
      {"<form action=\"/open/x\" method=\"post\"><button formaction=\"/app/save\">b</button></form>",
       "<form method=\"post\"><button>b</button></form>"},
      {"<link rel=\"prefetch\" href=\"/app/togglemode?dbid=1\">", "<link rel=\"prefetch\">"},
      {"<base href=\"/open/\">", "<base>"},
      {"<object data=\"/app/copyimg?dbid=1\"></object>", "<object></object>"},
      {"<video poster=\"/app/save\"></video>", "<video></video>"},
      {"<table background=\"/open/a\"></table>", "<table></table>"},
      {"<img srcset=\"a.png 1x, /open/x 2x\">", "<img>"},
      {"<a href=\"b.html\" ping=\"/app/save\">b</a>", "<a href=\"b.html\">b</a>"},
      {"<svg><image href=\"/open/x\"></image></svg>", "<svg><image></image></svg>"},
      {"<svg><use xlink:href=\"/app/save#x\"></use></svg>", "<svg><use></use></svg>"},
      {"<meta http-equiv=\"Refresh\" content=\"0; URL='/open/%3c/bin/sh%3e'\">",
       "<meta http-equiv=\"Refresh\">"},
      {"<p style=\"color:red;background:url(/app/save?dbid=1)\">t</p>", "<p>t</p>"},
      {"<p style='background-image:image-set(\"/open/x\" 1x)'>t</p>", "<p>t</p>"},
      {"<style>p { background: url(\"/app/tipofday\") }</style><p>t</p>", "<p>t</p>"},
      {"<style>@import '/app/save';</style>x", "x"},
      // However the address is written, a browser reads it the same.
      {"<img src=\" /OPEN/x\">", "<img>"},
      {"<img src=\"\\open\\x\">", "<img>"},
      {"<img src=\"&#47;open&sol;x\">", "<img>"},
      {"<img src=\"/doc/1/2/../../../open/x\">", "<img>"},
      {"<img src=\"/x/%2e%2e/app/save\">", "<img>"},
      {"<img src=\"open/x\">", "<img>"},
      {"<img src=\"http:/app/save\">", "<img>"},
      {"<img src=\"//localhost:2345/app/save\">", "<img>"},
      {"<img src=\"http://LOCALHOST:02345/app/save\">", "<img>"},
      {"<img src=\"http://user@127.1:2345/open/x\">", "<img>"},
      {"<img src=\"http://0x7f000001:2345/open/x\">", "<img>"},
      {"<img src=\"http://%6cocalhost:2345/open/x\">", "<img>"},
      {"<p style=\"background:\\75rl(/\\6f pen/x)\">t</p>", "<p>t</p>"},
      {"<img src=\"a.png\" src=\"/open/x\">", "<img>"},
      {"<img src=\"/open/x\" src=\"a.png\">", "<img src=\"a.png\">"},
      // A link's own address stays: only the user's click follows it.
      {"<a href=\"/open/%3c/usr/bin/gedit%3e?args=x\">run</a>",
       "<a href=\"/open/%3c/usr/bin/gedit%3e?args=x\">run</a>"},
      {"<map><area href=\"/app/save\"></map>", "<map><area href=\"/app/save\"></map>"},
      // Not this server's action routes.
      {"<img src=\"http://localhost:2346/open/x\">", "<img src=\"http://localhost:2346/open/x\">"},
      {"<img src=\"https://localhost:2345/app/x\">", "<img src=\"https://localhost:2345/app/x\">"},
      {"<img src=\"http://example.org/open/x\">", "<img src=\"http://example.org/open/x\">"},
      {"<img src=\"/doc/1/2/3.png\">", "<img src=\"/doc/1/2/3.png\">"},
      {"<img src=\"/opener/x.png\">", "<img src=\"/opener/x.png\">"},
      {"<img src=\"/application/x.png\">", "<img src=\"/application/x.png\">"},
      {"<img src=\"/%6fpen/x\">", "<img src=\"/%6fpen/x\">"},
      {"<p style=\"font-family:'Open Sans'\">t</p>", "<p style=\"font-family:'Open Sans'\">t</p>"},
      {"<meta http-equiv=\"refresh\" content=\"5\">", "<meta http-equiv=\"refresh\" content=\"5\">"},
      {"<meta name=\"x\" content=\"0;url=/open/x\">", "<meta name=\"x\" content=\"0;url=/open/x\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizePastedHtml(c.html, 2345), c.clean) << c.html;
  // Without the server's port only the forms without a host go.
  EXPECT_EQ(sanitizePastedHtml("<img src=\"http://localhost:2345/app/save\"><img src=\"/app/save\">"),
            "<img src=\"http://localhost:2345/app/save\"><img>");
}

TEST(PasteFilter, OwnAddressesBecomeStoredForms) {
  struct Case {
    const char *html, *result;
  } cases[] = {
      {"<img src=\"http://localhost:2345/doc/3/1/12.png\">", "<img src=\"12.png\">"},
      {"<a href=\"http://127.0.0.1:2345/doc/3/7/5\">n</a>", "<a href=\"5\">n</a>"},
      {"<a href=\"http://localhost:2345/doc/4/1/5\">other</a>",
       "<a href=\"http://localhost:2345/doc/4/1/5\">other</a>"},
      {"<img src=\"http://127.0.0.1:2345/file/pics/a.png?dbid=3\">",
       "<img src=\"http://localhost:2345/file/pics/a.png?dbid=3\">"},
      {"<img _src=\"/file/~./a.png\" src=\"http://localhost:2345/file/~./a.png?dbid=3\" alt=\"A\">",
       "<img _src=\"/file/~./a.png\" alt=\"A\">"},
      {"<img src=\"http://localhost:2346/doc/3/1/12.png\">",
       "<img src=\"http://localhost:2346/doc/3/1/12.png\">"},
      {"<img src=\"http://localhost:23456/doc/3/1/12.png\">",
       "<img src=\"http://localhost:23456/doc/3/1/12.png\">"},
      {"<p title=\"http://127.0.0.1:2345/\">t</p>", "<p title=\"http://127.0.0.1:2345/\">t</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(localizeOwnAddresses(c.html, 2345, 3), c.result) << c.html;
  EXPECT_EQ(firstOwnDocumentAddress(
                "<a href=\"http://x.org/\">a</a><IMG SRC=\"http://127.0.0.1:2345/doc/9/1/3.png\">", 2345),
            "http://127.0.0.1:2345/doc/9/1/3.png");
  EXPECT_EQ(firstOwnDocumentAddress("<a href=\"http://localhost:2345/file/a\">a</a>", 2345), "");
}

// A serial past the range of ids names no document: it once wrapped round to
// a small one (2^32 + 3 to 3), and the page of no document was taken for one
// of the source's own.
TEST(PasteFilter, ASerialPastTheIdRangeNamesNoDocument) {
  const char* html = "<a href=\"http://localhost:2345/doc/4294967299/1/5\">n</a>";
  EXPECT_EQ(localizeOwnAddresses(html, 2345, 3), html);
  EXPECT_EQ(firstOwnDocumentAddress(html, 2345), "");
}

}  // namespace
