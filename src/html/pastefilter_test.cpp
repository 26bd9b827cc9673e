/*
 * Compares the paste filter's results with exact strings, so both what is removed and the way a
 * changed tag is written back are fixed here. Tables of input and expected HTML drive
 * sanitizePastedHtml and localizeOwnAddresses, while firstOwnDocumentAddress is checked with
 * single calls. No server runs: the port and the source document's serial are plain arguments.
 */
#include "html/pastefilter.h"

#include <gtest/gtest.h>

namespace {

// The quoting in the expected text tells whether a tag was written again: class=k comes back as
// class="k" once ONLOAD is dropped, while title='on' keeps its single quotes because nothing in
// that tag was dropped. Character references count as a browser reads them: &#106; is "j" and
// &#x3A; is ":", so that href reads javascript:x.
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

// With port 2345 and source 3, /doc/3/7/5 becomes 5, but /doc/4/1/5 belongs to another document
// and stays. Port 23456 begins with the same digits and must not match, so the port has to be
// compared whole. A title is neither href nor src and keeps its address.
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
  // An address of this server outside /doc/ is not a document's page.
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
