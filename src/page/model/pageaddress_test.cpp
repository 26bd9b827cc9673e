// Node page addresses and the own-page test.
#include "page/model/pageaddress.h"

#include <gtest/gtest.h>

namespace {

// The rows share one port, serial, group, node, document file and anchor, so only url and editable
// choose the form. "#top" shows up in the first two rows alone, because the anchor is appended
// only to the node's own page; "node:42" replaces the node number and drops it.
TEST(ArticleUrl, EveryForm) {
  struct Case {
    const char* url;
    const char* editable;
    const char* expected;
  } cases[] = {
      {"", "", "http://localhost:2345/doc/3/7/5#top"},
      {"http://example.org/a", "1", "http://localhost:2345/doc/3/7/5#top"},
      {"node:42", "", "http://localhost:2345/doc/3/7/42"},
      {"/file/some/where.png", "", "http://localhost:2345/file/some/where.png"},
      {"/app/tipofday?dbid=0", "", "http://localhost:2345/app/tipofday?dbid=0"},
      {"file:///C:/notes/a.html", "", "file:///C:/notes/a.html"},
      {"file:///C:\\notes\\a.TXT", "", "http://localhost:2345/file/C:/notes/a.TXT"},
      {"file:////srv/share/a.txt", "", "http://localhost:2345/file//srv/share/a.txt"},  // absolute here
      {"file:///notes/readme.txt", "", "http://localhost:2345/file//home/u/docs/notes/readme.txt"},
      {"file:///~./other/b.txt", "", "http://localhost:2345/file//home/u/other/b.txt"},
      {"file:///pic.png", "", "file:///home/u/docs/pic.png"},  // handed to the browser as a standard URL
      {"file:////home/u/a b#1.pdf", "", "file:///home/u/a%20b%231.pdf"},
      {"file:////home/u/x%y.txt", "", "http://localhost:2345/file//home/u/x%25y.txt"},
      {"https://example.org/x?y=1", "", "https://example.org/x?y=1"},
  };
  for (const auto& c : cases) {
    ArticleAddress a;
    a.port = 2345;
    a.serial = 3;
    a.group = 7;
    a.node = 5;
    a.url = c.url;
    a.editable = c.editable;
    // The folder of this path, /home/u/docs, is where the relative links above start:
    // "~./other/b.txt" goes up one folder to /home/u/other/b.txt.
    a.documentFile = "/home/u/docs/notes.vesk";
    a.anchor = "#top";
    EXPECT_EQ(articleUrl(a).utf8_string(), c.expected) << c.url;
  }
}

// Port 2345, serial 3 and node 5 are asked for in each row. The group is not passed in, so 1 and 7
// both match, but it must still be a number, which "x" is not. A query or anchor is cut off before
// the address is split, while ".png" or a further "/1" stays and makes the page foreign.
TEST(IsOwnNodePage, OnlyThisNodesPage) {
  struct Case {
    const char* uri;
    bool own;
  } cases[] = {
      {"http://localhost:2345/doc/3/7/5", true},
      {"http://localhost:2345/doc/3/1/5", true},  // same node shown under another group
      {"http://localhost:2345/doc/3/7/5#anchor", true},
      {"http://localhost:2345/doc/3/7/5?webwin=true", true},
      {"http://localhost:2345/doc/3/7/6", false},  // another node (a "node:" link)
      {"http://localhost:2345/doc/4/7/5", false},  // another document
      {"http://localhost:2346/doc/3/7/5", false},  // another server
      {"http://localhost:2345/doc/3/7/5.png", false},
      {"http://localhost:2345/doc/3/x/5", false},
      {"http://localhost:2345/doc/3/7/5/1", false},
      {"http://localhost:2345/file/doc/3/7/5", false},
      {"http://evil.example/doc/3/7/5", false},
      {"http://localhost:2345.evil.example/doc/3/7/5", false},
      {"about:blank", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOwnNodePage(c.uri, 2345, 3, 5), c.own) << c.uri;
}

}  // namespace
