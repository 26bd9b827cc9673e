// curl as the peer of the running page server for every page command and
// file route, with documents open in recording windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "core/crypt.h"
#include "core/parkedpost.h"
#include "core/inipropsimple.h"
#include "server/handlertest.h"
#include "server/httpserver.h"
#include "server/testprocess.h"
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
    if (runCommand("command -v curl").exitCode != 0) GTEST_SKIP() << "curl is not installed";
    server = new HttpServer(0);
    server->run();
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
  void TearDown() override {
    if (!server) return;
    server->stopConnections();
    server->stop();
    delete server;
  }
  // curl's output for the arguments, the URL path following them.
  std::string curl(const std::string& arguments, const std::string& path) {
    return runCommand("curl -s -m 10 --path-as-is " + arguments + " '" + base + path + "'").out;
  }

  // The documents as the main thread sees them: under the store lock, which
  // the connection threads take too.
  template <typename Read>
  auto locked(Read read) {
    std::lock_guard<std::recursive_mutex> lock(documentStoreLock);
    return read();
  }

  HandlerWorld world;
  HttpServer* server = nullptr;
  std::string base;
};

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
    EXPECT_EQ(curl("", c.path), c.answer) << c.path;
    EXPECT_EQ(world.window1.take(), c.toWindow1) << c.path;
  }
  EXPECT_EQ(world.manager.scrollPosition(1, 4), std::make_optional(std::make_pair(1, 2)));
  EXPECT_EQ(locked([&] { return world.doc2.getNode(copyId)->body(); }), pngImage());

  // The style sheet as a stored object, then its conditional answer.
  const std::string head = curl("-i", "/app/stylesheet?dbid=1");
  EXPECT_EQ(head.substr(0, 15), "HTTP/1.0 200 OK") << head;
  const size_t at = head.find("last-modified: ");
  ASSERT_NE(at, std::string::npos) << head;
  const std::string date = head.substr(at + 15, head.find("\r\n", at) - at - 15);
  EXPECT_EQ(
      curl("-o /dev/null -w '%{http_code}' -H 'If-Modified-Since: " + date + "'", "/app/stylesheet?dbid=1"),
      "304");

  // The pages the server makes itself.
  EXPECT_NE(curl("", "/app/tipofday?dbid=0").find("Tip of the day"), std::string::npos);
  EXPECT_EQ(world.settings->get("tipOfDay"), "4");
  const std::string preview = curl("-H 'Content-Type: text/plain' --data-binary 'td { color: red }'",
                                   "/app/stylepreview?stylename=td");
  EXPECT_NE(preview.find("td { color: red }"), std::string::npos) << preview;
  EXPECT_NE(preview.find("<table>"), std::string::npos);
  EXPECT_NE(curl("-H 'Content-Type: text/html' --data-binary '<i>x</i>'", "/app/temppreview?dbid=1")
                .find("<i>x</i>"),
            std::string::npos);
  EXPECT_EQ(curl("--data-binary x", "/app/alive"), "ERROR");
}

// The browser loads by GET only: a load with post data names its parked
// body, and the server answers it as that POST, once.
TEST_F(HandlerPeer, AGetNamingAParkedBodyIsAnsweredAsItsPost) {
  const auto pathOf = [&](const wxString& address) {
    return std::string(address.Mid(base.size()).utf8_str());
  };
  const std::string preview =
      pathOf(parkPostBody(base + "/app/temppreview?dbid=1", "<i>parked \xC3\xA9</i>", "text/html"));
  EXPECT_NE(curl("", preview).find("<i>parked \xC3\xA9</i>"), std::string::npos);
  EXPECT_EQ(curl("", preview), "ERROR") << "the body is taken once; the GET stays a GET";
  EXPECT_EQ(curl("", "/app/temppreview?dbid=1&_post=00000000000000000000000000000000"), "ERROR");

  // A form body is read into the parameters, as a posted form is.
  const std::string form =
      pathOf(parkPostBody(base + "/app/stylepreview", "stylename=td", "application/x-www-form-urlencoded"));
  // (the preview template comments out the sections a style does not use)
  const auto tableShown = [](const std::string& page) {
    const size_t table = page.find("<table>");
    const size_t comment = page.rfind("<!--", table);
    return table != std::string::npos && (comment == std::string::npos || page.find("-->", comment) < table);
  };
  EXPECT_TRUE(tableShown(curl("", form))) << "the preview of td shows its table";
  const std::string text = pathOf(parkPostBody(base + "/app/stylepreview", "stylename=td", "text/plain"));
  EXPECT_FALSE(tableShown(curl("", text))) << "a text body is no form";
}

TEST_F(HandlerPeer, UploadedPngComesBackByteIdentical) {
  const std::string png = pngImage();
  world.scratch.write("pic.png", png);
  const std::string id = curl("-H 'Content-Type: image/png' --data-binary @" + world.scratch.file("pic.png"),
                              "/file/1/0/pic.png");
  EXPECT_EQ(id, std::to_string(locked([&] { return world.doc1.lastNodeId; })) + ".png");
  const std::string back = world.scratch.file("back.png");
  EXPECT_EQ(curl("-o " + back + " -w '%{http_code} %{content_type}'", "/doc/1/1/" + id), "200 image/png");
  EXPECT_EQ(runCommand("cmp " + world.scratch.file("pic.png") + " " + back).exitCode, 0);
  EXPECT_EQ(curl("--data-binary @" + world.scratch.file("pic.png"), "/file/1/pic.png"), "ERROR");

  // Uploads at the same time each get an object of their own.
  const int32_t before = locked([&] { return world.doc1.lastNodeId; });
  std::string command;
  for (int i = 0; i < 8; ++i)
    command += "curl -s -m 10 -o " + world.scratch.file("up" + std::to_string(i)) + " --data-binary @" +
               world.scratch.file("pic.png") + " '" + base + "/file/1/0/p" + std::to_string(i) + ".png' & ";
  runCommand(command + "wait");
  std::set<std::string> ids, got;
  for (int i = 0; i < 8; ++i) {
    const int32_t id = before + 1 + i;
    ids.insert(std::to_string(id) + ".png");
    got.insert(runCommand("cat " + world.scratch.file("up" + std::to_string(i))).out);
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
  const std::string status = "-o /dev/null -w '%{http_code}'";
  EXPECT_EQ(curl("", "/file/img/a%20b.png?dbid=1"), "linked bytes");
  EXPECT_NE(curl("", "/file/readme.txt?dbid=1").find("a &lt; b<BR>c"), std::string::npos);
  const std::string head = curl("-i", "/file/img/a%20b.png?dbid=1");
  const size_t at = head.find("last-modified: ");
  ASSERT_NE(at, std::string::npos) << head;
  const std::string date = head.substr(at + 15, head.find("\r\n", at) - at - 15);
  EXPECT_EQ(curl("-i -H 'If-Modified-Since: " + date + "'", "/file/img/a%20b.png?dbid=1").substr(0, 25),
            "HTTP/1.0 304 Not Modified");

  // The installation's own files.
  EXPECT_EQ(curl(status, "/H/quenvelhtml.css"), "200");
  EXPECT_EQ(curl(status, "/appdata/html/tipofday.html"), "200");
  const std::string icon = world.scratch.file("favicon.ico");
  EXPECT_EQ(curl("-o " + icon + " -w '%{http_code}'", "/favicon.ico"), "200");
  EXPECT_EQ(runCommand("cmp " + icon + " '" + dataFolder.utf8_string() + "Favicon.ico'").exitCode, 0);

  // Nothing outside the data folder, however the ".." is written.
  for (const char* escape :
       {"/appdata/../settings.ini", "/appdata/html/../../x", "/appdata/%2e%2e/CMakeCache.txt",
        "/appdata/..%2fCMakeCache.txt", "/H/..%5c..%5cCMakeCache.txt", "/H/%2E%2E/constants.ini"})
    EXPECT_EQ(curl(status, escape), "404") << escape;
}

}  // namespace
