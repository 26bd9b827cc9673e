// The file answers from request objects: data-folder files in a scratch data
// folder, files linked from saved and unsaved documents, uploads and open
// requests queued to recording windows.
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "testsupport/handler.h"
#include "store/format.h"
#include "store/node.h"

using handlertest::Got;
using handlertest::HandlerWorld;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scratch.write("data/html/textfile.html",
                        readFile((dataFolder + "html/textfile.html").utf8_string()));
    world.scratch.write("data/html/a b.css", "body { color: red }");
    world.scratch.write("data/html/outliner.js", "var x = 1;");
    world.scratch.write("data/Favicon.ico", std::string("\0\0\1\0", 4));
    world.scratch.write("secret.txt", "secret");
    world.scratch.write("docs/img/a.png", "png in docs");
    world.scratch.write("img/b.png", "png beside docs");
    world.scratch.write("notes/readme.txt", "one & <two>\nthree");
    world.scratch.write("notes/readme.TXT", "raw & <text>");
    dataSwap.emplace(dataFolder, world.scratch.file("data/"));
  }
  std::string url(const std::string& path) { return world.scratch.path() + "/" + path; }
  HandlerWorld world;
  std::optional<ScopedGlobal<wxString>> dataSwap;  // the scratch data folder, once the installed page is read
};

TEST_F(FileAnswers, DataFolderFilesStayInsideTheirFolder) {
  mkfifo(world.scratch.file("data/html/pipe.css").c_str(), 0600);
  struct Case {
    const char* target;
    const char* answer;
  } cases[] = {
      {"/appdata/html/a%20b.css", "200 OK body { color: red }"},
      {"/H/outliner.js", "200 OK var x = 1;"},
      {"/H/a+b.css", "200 OK body { color: red }"},
      {"/appdata/nothing.css", "404 Not Found "},
      {"/appdata/html", "404 Not Found "},           // a folder
      {"/appdata/html/pipe.css", "404 Not Found "},  // a FIFO: no hang, no answer from it
      {"/appdata/../secret.txt", "404 Not Found "},
      {"/appdata/..%2fsecret.txt", "404 Not Found "},
      {"/appdata/%2e%2e/secret.txt", "404 Not Found "},
      {"/appdata/%2E%2E%2Fsecret.txt", "404 Not Found "},
      {"/appdata/html/..%5c..%5csecret.txt", "404 Not Found "},
      {"/appdata/html/..", "404 Not Found "},
      {"/H/../../secret.txt", "404 Not Found "},
      {"/H/%2e%2e/%2e%2e/secret.txt", "404 Not Found "},
      {"/appdata/%ff", "404 Not Found "},
  };
  for (const auto& c : cases) {
    const std::string got = world.wire(c.target);
    EXPECT_EQ(c.answer[0] == '4' ? got.substr(0, 14) : got, c.answer) << c.target;
  }
  HttpResponse css = world.answer("/appdata/html/a%20b.css", "POST");
  EXPECT_EQ(css.headers["content-type"], "text/css");
  EXPECT_EQ(css.headers["content-length"], "19");
  EXPECT_EQ(world.wire("/favicon.ico"), std::string("200 OK \0\0\1\0", 11));
}

TEST_F(FileAnswers, LinkedPathsResolveAgainstTheDocumentFolder) {
  struct Case {
    const char* rest;
    const char* query;
    std::string resolved;
  } cases[] = {
      {"C:/notes/a.png", "?dbid=1", "C:/notes/a.png"},
      {"//server/share/a.png", "?dbid=1", "//server/share/a.png"},
      // A path from the root is absolute too, and left as it stands.
      {"/notes/~./a.png", "?dbid=1", "/notes/~./a.png"},
      {"/notes/./a.png", "", "/notes/./a.png"},
      {"img/a.png", "?dbid=1", url("docs/img/a.png")},
      {"~./img/b.png", "?dbid=1", url("img/b.png")},
      {"./img/../img/a%20b.png", "?dbid=1", url("docs/img/a%20b.png")},
      {"img/a.png", "?dbid=3", "img/a.png"},  // never saved: the current folder
      {"~./img/a.png", "", "../img/a.png"},
      {"img/a.png", "?dbid=99", "img/a.png"},
  };
  for (const auto& c : cases) {
    HttpResponse response = world.answer(std::string("/file/") + c.rest + c.query);
    EXPECT_EQ(response.resolveFilePath(response.request->rest).utf8_string(), c.resolved)
        << c.rest << c.query;
  }
  EXPECT_EQ(world.wire("/file/img/a.png?dbid=1"), "200 OK png in docs");
  EXPECT_EQ(world.wire("/file/~./img/b.png?dbid=1"), "200 OK png beside docs");
  EXPECT_EQ(world.wire("/file/" + url("img/b.png")), "200 OK png beside docs");
  EXPECT_EQ(world.wire("/file/img/a.png?dbid=3").substr(0, 13), "404 Not Found");
  EXPECT_EQ(world.wire("/file/img/a.png?dbid=1", "DELETE").substr(0, 13), "404 Not Found");
}

TEST_F(FileAnswers, SecondRequestWithTheDateGetsNotModified) {
  HttpResponse first = world.answer("/file/img/a.png?dbid=1");
  const std::string modified = first.headers["last-modified"];
  ASSERT_FALSE(modified.empty());
  HttpResponse again = world.answer("/file/img/a.png?dbid=1", "GET", "", {{"if-modified-since", modified}});
  EXPECT_EQ(again.status, "304 Not Modified");
  EXPECT_EQ(again.headers["content-length"], "0");
  EXPECT_EQ(again.headers["content-type"], "image/png");
  MemoryByteSink sink;
  again.send(sink);
  EXPECT_EQ(sink.bytes.substr(sink.bytes.size() - 4), "\r\n\r\n");  // nothing after the headers
  HttpResponse older = world.answer("/file/img/a.png?dbid=1", "GET", "",
                                    {{"if-modified-since", "Mon, 01 Jan 2001 00:00:00 GMT"}});
  EXPECT_EQ(older.status, "200 OK");
}

TEST_F(FileAnswers, TxtFilesComeFramedAndOtherCasesRaw) {
  HttpResponse text = world.answer("/file/" + url("notes/readme.txt"));
  EXPECT_EQ(text.headers["content-type"], "text/html");
  EXPECT_FALSE(text.headers["last-modified"].empty());
  const std::string page = world.wire("/file/" + url("notes/readme.txt"));
  EXPECT_NE(page.find("one &amp; &lt;two&gt;<BR>three"), std::string::npos) << page;
  EXPECT_EQ(page.find('@'), std::string::npos);
  EXPECT_EQ(text.headers["content-length"], std::to_string(page.size() - strlen("200 OK ")));
  EXPECT_EQ(world.wire("/file/" + url("notes/readme.TXT")), "200 OK raw & <text>");
}

TEST_F(FileAnswers, LargeFilesAreStreamedWhole) {
  std::string big;
  for (int i = 0; big.size() < 300 * 1024; ++i) big += std::to_string(i) + ",";
  world.scratch.write("docs/big.bin", big);
  HttpResponse response = world.answer("/file/big.bin?dbid=1");
  EXPECT_TRUE(response.body.empty());  // not read into memory
  EXPECT_EQ(response.headers["content-length"], std::to_string(big.size()));
  EXPECT_EQ(world.wire("/file/big.bin?dbid=1"), "200 OK " + big);
}

TEST_F(FileAnswers, UploadsBecomeStoredObjects) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const int32_t next = world.doc1.lastNodeId + 1;
  EXPECT_EQ(world.wire("/file/1/0/pic%20one.png", "POST", png), "200 OK " + std::to_string(next) + ".png");
  Node* node = world.doc1.getNode(next);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(int(node->type), 2);
  EXPECT_EQ(node->getAttr(Key::m), "image/png");
  EXPECT_EQ(node->getAttr(Key::fname), "pic one.png");
  EXPECT_EQ(node->getAttr(Key::ref), "1");
  EXPECT_EQ(node->body(), png);
  EXPECT_EQ(world.wire("/file/1/0/notes.zz9", "POST", "x"), "200 OK " + std::to_string(next + 1) + ".");

  for (const char* bad : {"/file/1/pic.png", "/file/99/0/pic.png", "/file/3x/0/pic.png", "/file/1/0/"})
    EXPECT_EQ(world.wire(bad, "POST", png), "200 OK ERROR") << bad;
  EXPECT_EQ(world.doc1.lastNodeId, next + 1);
}

TEST_F(FileAnswers, OpenRequestsQueueTheLinkToTheWindow) {
  struct Case {
    std::string target;
    const char* answer;
    std::vector<Got> toWindow1;
  } cases[] = {
      {"/open/%3cjavascript:a%20b%3e?dbid=1", "OK", {{1415, 0, "", "javascript:a%20b", "", ""}}},
      {"/open/C:/a%20b.pdf?dbid=1&wdir=.", "OK", {{1415, 0, "", "C:/a%20b.pdf", "", url("docs")}}},
      {"/open/img/a%20b.pdf?dbid=1&args=-v%20x&wdir=/w",
       "OK",
       {{1415, 0, "", url("docs/img/a%20b.pdf"), "-v x", "/w"}}},
      {"/open/%3chttps://example.org/a%3e?dbid=2", "OK", {}},  // to window 2, checked below
      {"/open/a.pdf?dbid=3&wdir=.", "ERROR", {}},
      {"/open/a.pdf?dbid=99", "ERROR", {}},
      {"/open/a.pdf", "ERROR", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(world.fromScript(c.target), std::string("200 OK ") + c.answer) << c.target;
    EXPECT_EQ(world.window1.take(), c.toWindow1) << c.target;
  }
  EXPECT_EQ(world.window2.take(), (std::vector<Got>{{1415, 0, "", "https://example.org/a", "", ""}}));
}

// An open request acts for the page script's token alone; whatever markup
// makes the browser send, a followed link included (the page script sends
// the request for that), gets "403 Forbidden" and posts nothing, whatever the
// method.
TEST_F(FileAnswers, OpenRequestsActOnlyForThePageScript) {
  const std::string target = "/open/%3c/bin/sh%3e?dbid=1&args=-c%20%22id%20%3E/tmp/x%22";
  const HttpFields click = {
      {"sec-fetch-mode", "navigate"}, {"sec-fetch-dest", "document"}, {"sec-fetch-user", "?1"}};
  const auto with = [&](HttpFields fields, const char* name, const char* value) {
    fields[name] = value;
    return fields;
  };
  struct Case {
    const char* name;
    std::string method;
    HttpFields headers;
    bool acts;
  } cases[] = {
      {"no header (an image, a curl)", "GET", {}, false},
      {"another token", "GET", {{"x-quenvel-token", std::string(32, '0')}}, false},
      {"an empty token", "GET", {{"x-quenvel-token", ""}}, false},
      {"an image", "GET", {{"sec-fetch-mode", "no-cors"}, {"sec-fetch-dest", "image"}}, false},
      {"a frame the user clicked into", "GET", with(click, "sec-fetch-dest", "iframe"), false},
      {"a refresh", "GET", {{"sec-fetch-mode", "navigate"}, {"sec-fetch-dest", "document"}}, false},
      {"a prefetch", "GET", with(click, "sec-fetch-mode", "no-cors"), false},
      {"a posted form", "POST", click, false},
      {"a followed link", "GET", click, false},
      {"a followed link as WebKitGTK sends it",
       "GET",
       {{"sec-fetch-mode", "navigate"}, {"sec-fetch-dest", "document"}, {"sec-fetch-site", "same-origin"}},
       false},
      {"the page script", "GET", handlertest::fromPageScript(), true},
      {"the page script's post", "POST", handlertest::fromPageScript(), true},
  };
  for (const auto& c : cases) {
    HttpResponse response = world.answer(target, c.method, "", c.headers);
    EXPECT_EQ(response.status, c.acts ? "200 OK" : "403 Forbidden") << c.name;
    const std::vector<Got> posted = world.window1.take();
    if (c.acts)
      EXPECT_EQ(posted, (std::vector<Got>{{1415, 0, "", "/bin/sh", "-c \"id >/tmp/x\"", ""}})) << c.name;
    else
      EXPECT_TRUE(posted.empty()) << c.name;
  }
}

}  // namespace
