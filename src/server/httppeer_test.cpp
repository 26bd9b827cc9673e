// curl as the peer: it writes real requests for our parser and reads our
// answers, over a loopback socket served by a stand-in connection loop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "server/httpresponse.h"
#include "server/socketstream.h"
#include "testsupport/command.h"

namespace {

// A stand-in handler: GET "/doc/" echoes what was parsed, POST "/app/" the
// parameters a and b, anything else is "404 Not Found".
void handle(const HttpRequest& request, HttpResponse& response) {
  // The kind and rest tested here were set by the parser, so these answers show curl how its URL
  // was classified.
  if (request.kind == httpKindDoc && request.method == "GET") {
    response.body = request.method + " " + request.rest + " webwin=" + request.param("webwin");
    response.setOk("text/html");
  } else if (request.kind == httpKindApp && request.method == "POST") {
    response.body = "a=" + request.param("a") + " b=" + request.param("b");
    response.setOk("text/plain");
  } else {
    response.notFound();
  }
}

// Serves one connection at a time on its own thread, from the constructor until the destructor
// joins it. A further connection waits in the listen backlog until the current one ends.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. On a failure port_ stays 0 and no thread starts, which SetUp checks for.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    // The thread uses listener_ until it has been joined, so the order is stop, join, close.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // Waiting in steps of 50 ms lets the loop notice stop_ even when nobody connects.
      if (poll(&p, 1, 50) <= 0) continue;
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      // A peer that keeps its connection open but sends nothing makes the read fail after two
      // seconds, so serve() can go on and the destructor's join can finish.
      timeval timeout{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      // The connection's own source and sink over the socket (which closes it).
      SocketBase socket(fd, sockaddr_in{});
      SocketSource source(socket);
      SocketSink sink(socket);
      for (;;) {
        HttpRequest request(source);
        // This is also the normal end of a kept connection: once the peer closes, the next parse
        // finds no request.
        if (!request.valid) break;
        HttpResponse response(&request);
        handle(request, response);
        response.send(sink);
        if (request.asksToClose()) break;
      }
    }
  }
  int listener_ = -1;
  int port_ = 0;
  // stop_ and connections_ are shared by the test and the serving thread while both run, hence
  // atomic; listener_ and port_ are set before the thread starts.
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

class CurlPeer : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("curl")) GTEST_SKIP() << "curl is not installed";
    ASSERT_NE(server.port(), 0);
    base = "http://127.0.0.1:" + std::to_string(server.port());
  }
  std::string curl(const std::vector<std::string>& args) {
    return runCommand(std::vector<std::string>{"curl", "-s", "--max-time", "10"} + args).out;
  }
  LoopbackServer server;
  std::string base;
};

TEST_F(CurlPeer, ReadsOurPageAnswer) {
  // The date differs from run to run, so the answer is compared only up to "date: " and from "
  // GMT" on.
  std::string out = curl({"-i", base + "/doc/1/2/3?webwin=true"});
  const std::string head =
      "HTTP/1.0 200 OK\r\ncache-control: no-store\r\nconnection: close\r\n"
      "content-length: 21\r\ncontent-type: text/html\r\ndate: ";
  EXPECT_EQ(out.substr(0, head.size()), head) << out;
  const std::string tail = " GMT\r\n\r\nGET 1/2/3 webwin=true";
  ASSERT_GT(out.size(), head.size() + tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

TEST_F(CurlPeer, PostsAFormBody) {
  EXPECT_EQ(curl({"--data", "a=1&b=%C3%A9", base + "/app/x?b=url"}), "a=1 b=\xc3\xa9");
  // With a charset the body arrives but is not read as parameters.
  EXPECT_EQ(curl({"-H", "Content-Type: application/x-www-form-urlencoded; charset=UTF-8", "--data", "a=1",
                  base + "/app/x?b=url"}),
            "a= b=url");
}

TEST_F(CurlPeer, GetsNotFound) {
  // "/Doc/" does not match the case-sensitive prefix "/doc/", so the request is of no known kind.
  EXPECT_EQ(
      curl({"-o", "/dev/null", "-w", "%{http_code} %{size_download} %{content_type}", base + "/Doc/1/2/3"}),
      "404 54 text/html");
}

TEST_F(CurlPeer, KeepAliveAnswersLetItReuseTheConnection) {
  std::string out = curl({"-H", "Connection: keep-alive", base + "/doc/a", base + "/doc/b"});
  // curl writes both bodies one after the other without a separator.
  EXPECT_EQ(out, "GET a webwin=GET b webwin=");
  EXPECT_EQ(server.connections(), 1);
}

}  // namespace
