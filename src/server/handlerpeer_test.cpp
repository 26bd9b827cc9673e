// curl as the peer of the running page server for every page command and
// file route, with documents open in recording windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "core/crypt.h"
#include "core/pagetoken.h"
#include "core/parkedpost.h"
#include "core/inipropsimple.h"
#include "core/urlutil.h"
#include "testsupport/handler.h"
#include "server/httpserver.h"
#include "testsupport/pageserver.h"
#include "testsupport/process.h"
#include "testsupport/store.h"
#include "store/format.h"
#include "store/node.h"

using handlertest::Got;
using handlertest::HandlerWorld;

namespace {

// A 1 x 1 PNG image.
std::string pngImage() {
  const char base64[] =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";
  unsigned char buffer[128];
  int n = base64Decode(base64, strlen(base64), buffer);
  return std::string(reinterpret_cast<const char*>(buffer), n > 0 ? size_t(n) : 0);
}

class HandlerPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("curl")) GTEST_SKIP() << "curl is not installed";
    server = std::make_unique<ScopedPageServer>();
    for (int i = 0; i < 1000; ++i) {
      int probe = connectLoopback(server->port());
      if (probe >= 0) {
        close(probe);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    base = "http://localhost:" + std::to_string(server->port());
  }
  void TearDown() override { server.reset(); }
  // curl's output for the arguments, the URL path following them.
  std::string curl(const std::vector<std::string>& arguments, const std::string& path) {
    return runCommand(std::vector<std::string>{"curl", "-s", "-m", "10", "--path-as-is"} + arguments +
                      std::vector<std::string>{base + path})
        .out;
  }

  // The documents as the main thread sees them: under the store lock, which
  // the connection threads take too.
  template <typename Read>
  auto locked(Read read) {
    DocumentStoreGuard lock;
    return read();
  }

  // The header line by which a client acts as the page script.
  static std::string tokenHeader() { return std::string(kPageTokenHeader) + ": " + pageScriptToken(); }

  HandlerWorld world;
  std::unique_ptr<ScopedPageServer> server;
  std::string base;
};

// A client that does not send the page script's token (as markup cannot) gets
// "403 Forbidden" from the action routes, and nothing reaches the window: the
// issue's image address among them. With the token the same requests act.
TEST_F(HandlerPeer, ActionRoutesRefuseAClientWithoutThePageToken) {
  const std::string routes[] = {"/open/%3c/bin/sh%3e?dbid=1&args=-c%20%22id%20%3E/tmp/x%22",
                                "/app/save?dbid=1", "/app/pasteText?dbid=1", "/app/togglemode?dbid=1",
                                "/app/tipofday?dbid=0"};
  world.settings->setInt("tipOfDay", 4);
  for (const std::string& route : routes) {
    EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}"}, route), "403") << route;
    EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", "-H", "X-Quenvel-Token: x"}, route), "403")
        << route;
  }
  EXPECT_TRUE(world.window1.take().empty());
  EXPECT_EQ(world.settings->get("tipOfDay"), "4");
  EXPECT_EQ(curl({"-H", tokenHeader()}, routes[0]), "OK");
  EXPECT_EQ(world.window1.take(), (std::vector<Got>{{1415, 0, "", "/bin/sh", "-c \"id >/tmp/x\"", ""}}));
}

TEST_F(HandlerPeer, EveryPageCommand) {
  const int32_t object = locked([&] {
    world.doc1.newObject("image/png")->setObjectData(pngImage(), "one.png");
    return world.doc1.lastNodeId;
  });
  const int32_t copyId = locked([&] { return world.doc2.lastNodeId + 1; });
  struct Case {
    std::string path;
    std::string answer;
    std::vector<Got> toWindow1;
  } cases[] = {
      {"/app/alive", "OK", {}},
      {"/app/shownode?dbid=1&group=5&block=12", "OK", {{1416, 0, "5/12"}}},
      {"/app/shownode?dbid=99&group=5&block=12", "ERROR", {}},
      {"/app/togglemode?dbid=1", "OK", {{1418}}},
      {"/app/save?dbid=1", "OK", {{5003, 0}}},
      {"/app/backward?dbid=1", "OK", {{1419}}},
      {"/app/forward?dbid=1", "OK", {{1420}}},
      {"/app/switchpane?dbid=1", "OK", {{1421}}},
      {"/app/mouseWheel?dbid=1&delta=3", "OK", {{1297, 3}}},
      {"/app/insertDateTime?dbid=1", "OK", {{1422}}},
      {"/app/pasteText?dbid=1", "OK", {{1210}}},
      {"/app/pasteText?dbid=99", "ERROR", {}},
      {"/app/setScrollPos?dbid=1&block=4&xpos=1&ypos=2", "OK", {}},
      {"/app/setPosBfHoist?dbid=1&block=4&ypos=240", "OK", {}},
      {"/app/getPosBfHoist?dbid=1&block=4", "240", {}},
      {"/app/getPosBfHoist?dbid=1&block=4", "0", {}},
      {"/app/mendpath?dbid=2&olddbid=1&path=/file/img/a.png", "*/file/~./docs/img/a.png", {}},
      {"/app/copyimg?dbid=2&srcdbid=1&srcnode=" + std::to_string(object),
       std::to_string(copyId) + ".png",
       {}},
      {"/app/copyimg?dbid=2&srcdbid=1&srcnode=999", "ERROR", {}},
      {"/app/stylesheet?dbid=99", "ERROR", {}},
      {"/app/Save?dbid=1", "ERROR", {}},
      {"/open/C:/a%20b.pdf?dbid=1&wdir=.",
       "OK",
       {{1415, 0, "", "C:/a%20b.pdf", "", world.scratch.file("docs")}}},
      {"/open/a.pdf?dbid=99", "ERROR", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(curl({"-H", tokenHeader()}, c.path), c.answer) << c.path;
    EXPECT_EQ(world.window1.take(), c.toWindow1) << c.path;
  }
  EXPECT_EQ(world.manager.scrollPosition(1, 4), std::make_optional(std::make_pair(1, 2)));
  EXPECT_EQ(locked([&] { return world.doc2.getNode(copyId)->body(); }), pngImage());

  // The style sheet as a stored object, then its conditional answer.
  const std::string head = curl({"-i"}, "/app/stylesheet?dbid=1");
  EXPECT_EQ(head.substr(0, 15), "HTTP/1.0 200 OK") << head;
  const size_t at = head.find("last-modified: ");
  ASSERT_NE(at, std::string::npos) << head;
  const std::string date = head.substr(at + 15, head.find("\r\n", at) - at - 15);
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", "-H", "If-Modified-Since: " + date},
                 "/app/stylesheet?dbid=1"),
            "304");

  // The pages the server makes itself.
  EXPECT_NE(curl({"-H", tokenHeader()}, "/app/tipofday?dbid=0").find("Tip of the day"), std::string::npos);
  EXPECT_EQ(world.settings->get("tipOfDay"), "4");
  const std::string preview = curl({"-H", "Content-Type: text/plain", "--data-binary", "td { color: red }"},
                                   "/app/stylepreview?stylename=td");
  EXPECT_NE(preview.find("td { color: red }"), std::string::npos) << preview;
  EXPECT_NE(preview.find("<table>"), std::string::npos);
  EXPECT_NE(curl({"-H", "Content-Type: text/html", "--data-binary", "<i>x</i>"}, "/app/temppreview?dbid=1")
                .find("<i>x</i>"),
            std::string::npos);
  EXPECT_EQ(curl({"--data-binary", "x"}, "/app/alive"), "ERROR");
}

// The browser loads by GET only: a load with post data names its parked
// body, and the server answers it as that POST, once.
TEST_F(HandlerPeer, AGetNamingAParkedBodyIsAnsweredAsItsPost) {
  const auto pathOf = [&](const wxString& address) {
    return std::string(address.Mid(base.size()).utf8_str());
  };
  const std::string preview =
      pathOf(parkPostBody(base + "/app/temppreview?dbid=1", "<i>parked \xC3\xA9</i>", "text/html"));
  EXPECT_NE(curl({}, preview).find("<i>parked \xC3\xA9</i>"), std::string::npos);
  EXPECT_EQ(curl({}, preview), "ERROR") << "the body is taken once; the GET stays a GET";
  EXPECT_EQ(curl({}, "/app/temppreview?dbid=1&_post=00000000000000000000000000000000"), "ERROR");

  // A form body is read into the parameters, as a posted form is.
  const std::string form =
      pathOf(parkPostBody(base + "/app/stylepreview", "stylename=td", "application/x-www-form-urlencoded"));
  // (the preview template comments out the sections a style does not use)
  const auto tableShown = [](const std::string& page) {
    const size_t table = page.find("<table>");
    const size_t comment = page.rfind("<!--", table);
    return table != std::string::npos && (comment == std::string::npos || page.find("-->", comment) < table);
  };
  EXPECT_TRUE(tableShown(curl({}, form))) << "the preview of td shows its table";
  const std::string text = pathOf(parkPostBody(base + "/app/stylepreview", "stylename=td", "text/plain"));
  EXPECT_FALSE(tableShown(curl({}, text))) << "a text body is no form";
}

TEST_F(HandlerPeer, UploadedPngComesBackByteIdentical) {
  const std::string png = pngImage();
  world.scratch.write("pic.png", png);
  const std::string id =
      curl({"-H", "Content-Type: image/png", "--data-binary", "@" + world.scratch.file("pic.png")},
           "/file/1/0/pic.png");
  EXPECT_EQ(id, std::to_string(locked([&] { return world.doc1.lastNodeId; })) + ".png");
  const std::string back = world.scratch.file("back.png");
  EXPECT_EQ(curl({"-o", back, "-w", "%{http_code} %{content_type}"}, "/doc/1/1/" + id), "200 image/png");
  EXPECT_EQ(runCommand({"cmp", world.scratch.file("pic.png"), back}).exitCode, 0);
  EXPECT_EQ(curl({"--data-binary", "@" + world.scratch.file("pic.png")}, "/file/1/pic.png"), "ERROR");

  // Uploads at the same time each get an object of their own.
  const int32_t before = locked([&] { return world.doc1.lastNodeId; });
  // (the shell starts the eight and waits for them; the values are its arguments)
  std::vector<std::string> command = {"sh",
                                      "-c",
                                      "for i in 0 1 2 3 4 5 6 7; do curl -s -m 10 -o \"$1/up$i\" "
                                      "--data-binary \"@$1/pic.png\" \"$2/p$i.png\" & done; wait",
                                      "sh",
                                      world.scratch.path(),
                                      base + "/file/1/0"};
  runCommand(command);
  std::set<std::string> ids, got;
  for (int i = 0; i < 8; ++i) {
    const int32_t id = before + 1 + i;
    ids.insert(std::to_string(id) + ".png");
    got.insert(world.scratch.read("up" + std::to_string(i)));
    EXPECT_EQ(locked([&] {
                Node* node = world.doc1.getNode(id);
                return node ? node->body() : std::string("no node");
              }),
              png)
        << id;
  }
  EXPECT_EQ(got, ids);
  EXPECT_EQ(locked([&] { return world.doc1.lastNodeId; }), before + 8);
}

TEST_F(HandlerPeer, FileRoutes) {
  world.scratch.write("docs/img/a b.png", "linked bytes");
  world.scratch.write("docs/readme.txt", "a < b\nc");
  const std::vector<std::string> status = {"-o", "/dev/null", "-w", "%{http_code}"};
  EXPECT_EQ(curl({}, "/file/img/a%20b.png?dbid=1"), "linked bytes");
  EXPECT_NE(curl({}, "/file/readme.txt?dbid=1").find("a &lt; b<BR>c"), std::string::npos);
  // An absolute path is used as it stands: "~./" in it is a folder's name.
  world.scratch.write("x/~./a.png", "in the folder ~.");
  world.scratch.write("a.png", "one folder up");
  EXPECT_EQ(curl({}, "/file/" + world.scratch.file("x/~./a.png") + "?dbid=1"), "in the folder ~.");
  const std::string head = curl({"-i"}, "/file/img/a%20b.png?dbid=1");
  const size_t at = head.find("last-modified: ");
  ASSERT_NE(at, std::string::npos) << head;
  const std::string date = head.substr(at + 15, head.find("\r\n", at) - at - 15);
  EXPECT_EQ(curl({"-i", "-H", "If-Modified-Since: " + date}, "/file/img/a%20b.png?dbid=1").substr(0, 25),
            "HTTP/1.0 304 Not Modified");

  // The installation's own files.
  EXPECT_EQ(curl(status, "/H/quenvelhtml.css"), "200");
  EXPECT_EQ(curl(status, "/appdata/html/tipofday.html"), "200");
  const std::string icon = world.scratch.file("favicon.ico");
  EXPECT_EQ(curl({"-o", icon, "-w", "%{http_code}"}, "/favicon.ico"), "200");
  EXPECT_EQ(runCommand({"cmp", icon, dataFolder.utf8_string() + "Favicon.ico"}).exitCode, 0);

  // Nothing outside the data folder, however the ".." is written.
  for (const char* escape :
       {"/appdata/../settings.ini", "/appdata/html/../../x", "/appdata/%2e%2e/CMakeCache.txt",
        "/appdata/..%2fCMakeCache.txt", "/H/..%5c..%5cCMakeCache.txt", "/H/%2E%2E/constants.ini"})
    EXPECT_EQ(curl(status, escape), "404") << escape;
}

// A header line that is not UTF-8 once ended the header block, so the host
// and fetch-site lines after it were never checked and the request was served.
TEST_F(HandlerPeer, RawByteBeforeTheGateLinesHidesNothing) {
  const int32_t lastNode = locked([&] { return world.doc1.lastNodeId; });
  const std::string host = "localhost:" + std::to_string(server->port());
  const std::string raw = "Accept: \xff\r\n";
  struct Case {
    const char* what;
    std::string request;
  } cases[] = {
      {"before a foreign host", "GET /app/setPosBfHoist?dbid=1&block=3&ypos=240 HTTP/1.1\r\n" + raw +
                                    "Host: evil.example:" + std::to_string(server->port()) + "\r\n\r\n"},
      {"before the fetch site", "GET /app/setPosBfHoist?dbid=1&block=3&ypos=240 HTTP/1.1\r\n" + raw +
                                    "Host: " + host + "\r\nSec-Fetch-Site: cross-site\r\n\r\n"},
      {"an upload", "POST /file/1/0/x.png HTTP/1.1\r\nHost: " + host + "\r\n" + raw +
                        "Sec-Fetch-Site: cross-site\r\nContent-Length: 4\r\n\r\nPNG!"},
      {"an open request",
       "GET /open/evil.pdf?dbid=1 HTTP/1.1\r\n" + raw + "Sec-Fetch-Site: cross-site\r\n\r\n"},
  };
  for (const auto& c : cases) {
    int fd = connectLoopback(server->port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendText(fd, c.request));
    bool closed = false;
    EXPECT_EQ(receiveUntilQuiet(fd, 3000, &closed), "") << c.what;
    EXPECT_TRUE(closed) << c.what;
    close(fd);
  }
  EXPECT_EQ(curl({"-H", tokenHeader()}, "/app/getPosBfHoist?dbid=1&block=3"), "0");
  EXPECT_EQ(locked([&] { return world.doc1.lastNodeId; }), lastNode);
  EXPECT_EQ(world.window1.take(), std::vector<Got>{});

  // From the program's own browser the same line is read, with a replacement character.
  int fd = connectLoopback(server->port());
  ASSERT_TRUE(sendText(fd, "GET /app/alive HTTP/1.1\r\n" + raw + "Host: " + host +
                               "\r\nSec-Fetch-Site: same-origin\r\nConnection: close\r\n\r\n"));
  const std::string answer = receiveUntilQuiet(fd, 3000);
  EXPECT_EQ(answer.substr(0, 17), "HTTP/1.0 200 OK\r\n") << answer;
  EXPECT_EQ(answer.substr(answer.size() - 6), "\r\n\r\nOK");
  close(fd);
}

// The script policy by kind of answer: the template pages run only the
// installation's script files, what comes from a document or the user's
// files runs none; the installation's own files and the short answers carry
// no policy.
TEST_F(HandlerPeer, ScriptPolicyByKindOfAnswer) {
  const std::string pages = "script-src " + base + "/H/; object-src 'none'";
  const int32_t object = locked([&] {
    world.doc1.newObject("image/svg+xml")
        ->setObjectData("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "a.svg");
    return world.doc1.lastNodeId;
  });
  world.scratch.write("docs/a.html", "<p>linked</p>");
  world.scratch.write("docs/a.txt", "linked text");
  struct Case {
    std::vector<std::string> arguments;  // before the URL
    std::string path;
    std::string policy;  // "" for none
  } cases[] = {
      {{}, "/doc/1/1/2", pages},
      {{}, "/doc/1/1/" + std::to_string(object), "sandbox"},
      {{}, "/app/stylesheet?dbid=1", "sandbox"},
      {{}, "/file/a.html?dbid=1", "sandbox"},
      {{}, "/file/a.txt?dbid=1", pages},
      {{}, "/app/webhistory?dbid=1", pages},
      {{"-H", tokenHeader()}, "/app/tipofday?dbid=0", pages},
      {{"-H", "Content-Type: text/html", "--data-binary", "<i>x</i>"}, "/app/temppreview?dbid=1", pages},
      {{"-H", "Content-Type: text/plain", "--data-binary", "p {}"}, "/app/stylepreview?stylename=p", pages},
      {{}, "/H/quenvelhtml.js", ""},
      {{}, "/appdata/html/quenvelhtml.css", ""},
      {{}, "/app/alive", ""},
      {{}, "/doc/1/1/999", ""},
      {{}, "/file/missing.html?dbid=1", ""},
  };
  for (const Case& c : cases) {
    const std::string head =
        curl(std::vector<std::string>{"-D", "-", "-o", "/dev/null"} + c.arguments, c.path);
    ASSERT_EQ(head.substr(0, 9), "HTTP/1.0 ") << c.path;
    const size_t at = head.find("content-security-policy: ");
    const std::string policy =
        at == std::string::npos ? "" : head.substr(at + 25, head.find("\r\n", at) - at - 25);
    EXPECT_EQ(policy, c.policy) << c.path;
  }
}

// Folders were URL-decoded with the request: a data folder whose path holds
// "+" or "%" answered 404 for every installation file, and a document in
// such a folder could not serve or open its relative links.
TEST_F(HandlerPeer, FolderNamesWithPlusAndPercentAreUsedAsTheyAre) {
  const std::pair<std::string, std::string> folders[] = {{"C++ notes", "C%2B%2B%20notes"},
                                                         {"100% notes", "100%25%20notes"}};
  for (const auto& [name, encoded] : folders) {
    const std::string folder = world.scratch.file(name);
    world.scratch.write(name + "/html/a.css", "style bytes");
    world.scratch.write(name + "/Favicon.ico", "icon bytes");
    world.scratch.write(name + "/img/a b.png", "linked bytes");
    ScopedGlobal<wxString> dataSwap{dataFolder, wxString::FromUTF8(folder + "/")};
    // The program sets the data folder before its server starts; changed
    // here while it runs, a pass through the server's list lock, which the
    // accepting thread takes for every connection, orders the change before
    // the connections that read it.
    server->get().connectionCount();
    locked([&] { return world.doc1.fileName = wxString::FromUTF8(folder + "/n.vesk"); });
    EXPECT_EQ(curl({}, "/H/a.css"), "style bytes") << name;
    EXPECT_EQ(curl({}, "/appdata/html/a.css"), "style bytes") << name;
    EXPECT_EQ(curl({}, "/favicon.ico"), "icon bytes") << name;
    EXPECT_EQ(curl({}, "/file/img/a%20b.png?dbid=1"), "linked bytes") << name;
    EXPECT_EQ(curl({}, "/file/~./" + encoded + "/img/a%20b.png?dbid=1"), "linked bytes") << name;
    // An open request's path is decoded once by the window that opens it.
    EXPECT_EQ(curl({"-H", tokenHeader()}, "/open/img/a%20b.png?dbid=1"), "OK");
    std::vector<Got> got = world.window1.take();
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(urlDecode(wxString::FromUTF8(got[0].path)).utf8_string(), folder + "/img/a b.png");
  }
}

// After a save that changed only its header, a stored object's "s" is the
// time of its data, ";" and the time of that save: read whole, it gave no
// "last-modified" and never "304 Not Modified".
TEST_F(HandlerPeer, ObjectsKeepTheirDateAfterAHeaderOnlySave) {
  world.scratch.write("docs/.keep", "");
  const int32_t id = locked([&] {
    Node* object = world.doc1.newObject("image/png");
    object->setObjectData(pngImage(), "one.png");
    object->setAttr(Key::s, "2026-03-03 09:05:07");
    EXPECT_TRUE(world.doc1.saveAll());
    object->setAttr(Key::fname, "renamed.png");  // the header alone changes
    EXPECT_TRUE(world.doc1.saveAll());
    EXPECT_EQ(object->getAttr(Key::s).Left(20), "2026-03-03 09:05:07;");
    return object->id;
  });
  const std::string path = "/doc/1/1/" + std::to_string(id) + ".png";
  const std::string head = curl({"-D", "-", "-o", "/dev/null"}, path);
  EXPECT_NE(head.find("last-modified: Tue, 03 Mar 2026 09:05:07 GMT\r\n"), std::string::npos) << head;
  EXPECT_EQ(curl({"-o", "/dev/null", "-w", "%{http_code}", "-H",
                  "If-Modified-Since: Tue, 03 Mar 2026 09:05:07 GMT"},
                 path),
            "304");
}

// Pages served again come from the bodies kept by version: every change of
// a body, saved or not, and a dropped change show in the next answer.
TEST_F(HandlerPeer, ServedPagesFollowEveryChangeOfTheirBody) {
  world.scratch.write("docs/.keep", "");
  const int32_t id = locked([&] {
    Node* page = world.doc1.newNode(1);
    page->setMime("text/html");
    page->setBodyText("<p>stored one</p>");
    EXPECT_TRUE(world.doc1.saveAll());
    return page->id;
  });
  const std::string path = "/doc/1/1/" + std::to_string(id);
  auto served = [&](const char* text) { return curl({}, path).find(text) != std::string::npos; };
  auto change = [&](auto edit) { locked([&] { edit(world.doc1.getNode(id)); }); };
  EXPECT_TRUE(served("<p>stored one</p>"));
  EXPECT_TRUE(served("<p>stored one</p>"));
  change([](Node* page) { page->setBodyText("<p>unsaved</p>"); });
  EXPECT_TRUE(served("<p>unsaved</p>"));
  change([](Node* page) { page->dropBody(); });
  EXPECT_TRUE(served("<p>stored one</p>"));
  change([&](Node* page) {
    page->setBodyText("<p>stored two</p>");
    EXPECT_TRUE(world.doc1.saveAll());
  });
  EXPECT_TRUE(served("<p>stored two</p>"));
  change([](Node* page) { page->setMime("text/plain"); });
  EXPECT_TRUE(served("&lt;p&gt;stored two&lt;/p&gt;"));
}

// While another program holds the document file past the busy time-out, a
// page or object that must be read from it is answered "503 Service
// Unavailable", and nothing of that is kept: once the lock goes, the same
// addresses give the stored bodies.
TEST_F(HandlerPeer, BodiesOfALockedFileAreServedOnceTheyCanBeRead) {
  world.scratch.write("docs/.keep", "");
  struct Case {
    std::string path, stored;
  };
  const std::vector<Case> cases = locked([&] {
    Node* html = world.doc1.newNode(1);
    html->setBodyText("<p>stored page</p>");
    Node* text = world.doc1.newNode(1);
    text->setMime("text/plain");
    text->setBodyText("stored text");
    Node* object = world.doc1.newObject("image/png");
    object->setObjectData(pngImage(), "one.png");
    EXPECT_TRUE(world.doc1.saveAll());
    return std::vector<Case>{{"/doc/1/1/" + std::to_string(html->id), "<p>stored page</p>"},
                             {"/doc/1/1/" + std::to_string(text->id), "stored text"},
                             {"/doc/1/1/" + std::to_string(object->id) + ".png", pngImage()}};
  });
  auto status = [&](const std::string& path) {
    return curl({"-o", "/dev/null", "-w", "%{http_code}"}, path);
  };
  {
    SqliteLockHolder holder(world.doc1.fileName, "begin exclusive;");
    ASSERT_TRUE(holder.waitUntilHeld());
    for (const Case& c : cases) {
      EXPECT_EQ(status(c.path), "503") << c.path;
      EXPECT_NE(curl({}, c.path).find("cannot be read now"), std::string::npos) << c.path;
    }
  }
  for (const Case& c : cases) {
    const std::string answer = curl({"-D", "-"}, c.path);
    EXPECT_EQ(answer.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << c.path << "\n" << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.stored), std::string::npos) << c.path;
  }
}

}  // namespace
