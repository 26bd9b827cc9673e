/*
 * Runs an HTTP server on loopback: one thread accepts connections and hands each to a worker
 * thread, which reads a single request, looks up its handler, sends the answer and closes. The
 * routes, the fallback, the request log and the worker list are shared between threads and guarded
 * by one mutex. Handlers run on the worker's thread with that mutex released, so they may call
 * route() or requests() themselves.
 */
#include "testsupport/testserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>

TestHttpServer::TestHttpServer() {
  listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
  addr.sin_port = 0;
  bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(listenFd, 64);
  socklen_t len = sizeof addr;
  getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  listenPort = ntohs(addr.sin_port);
  acceptor = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  stopping = true;
  // The acceptor goes first: once it has ended, no further worker can be added to the list swapped
  // out below.
  acceptor.join();
  close(listenFd);
  std::vector<std::thread> all;
  {
    std::lock_guard<std::mutex> guard(lock);
    all.swap(workers);
  }
  // Joined without the lock, because a worker still in answer() needs it to finish.
  for (std::thread& t : all) t.join();
}

void TestHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> guard(lock);
  routes[path] = std::move(handler);
}

void TestHttpServer::route(const std::string& path, const std::string& html) {
  route(path, [html](const TestRequest&) {
    TestResponse r;
    r.body = html;
    return r;
  });
}

void TestHttpServer::fallback(Handler handler) {
  std::lock_guard<std::mutex> guard(lock);
  other = std::move(handler);
}

std::string TestHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(listenPort) + path;
}

std::vector<TestRequest> TestHttpServer::requests() {
  std::lock_guard<std::mutex> guard(lock);
  return seen;
}

void TestHttpServer::acceptLoop() {
  while (!stopping) {
    pollfd p{listenFd, POLLIN, 0};
    // The 50 ms limit makes the loop look at the stopping flag again even when nobody connects.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> guard(lock);
    workers.emplace_back([this, fd] { serve(fd); });
  }
}

static bool readRequest(int fd, TestRequest& request) {
  std::string data;
  char buffer[65536];
  size_t headerEnd = std::string::npos;
  while (headerEnd == std::string::npos) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, n);
    headerEnd = data.find("\r\n\r\n");
  }
  std::string head = data.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  std::string line = head.substr(0, lineEnd);
  size_t s1 = line.find(' '), s2 = line.rfind(' ');
  request.method = line.substr(0, s1);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // 4, "/a?b=1".
  request.target = line.substr(s1 + 1, s2 - s1 - 1);
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string h = head.substr(pos, end - pos);
    size_t colon = h.find(':');
    if (colon != std::string::npos) {
      std::string name = h.substr(0, colon);
      for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      size_t v = h.find_first_not_of(' ', colon + 1);
      request.headers[name] = v == std::string::npos ? "" : h.substr(v);
    }
    pos = end + 2;
  }
  size_t length = std::strtoul(request.header("content-length").c_str(), nullptr, 10);
  // The last recv() may have read past the blank line, so the body starts with those bytes.
  // Without a Content-Length the length is 0 and nothing more is read.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    request.body.append(buffer, n);
  }
  return true;
}

TestResponse TestHttpServer::answer(const TestRequest& request) {
  // "/a?b=1" looks up "/a". A target in absolute form keeps its scheme and host in the key.
  std::string path = request.target.substr(0, request.target.find('?'));
  Handler handler;
  {
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back(request);
    auto it = routes.find(path);
    handler = it != routes.end() ? it->second : other;
  }
  if (handler) return handler(request);
  TestResponse missing;
  missing.status = 404;
  missing.body = "not found";
  return missing;
}

void TestHttpServer::serve(int fd) {
  // Limits each recv() to 5 seconds, so a silent client cannot hold up the destructor's join for
  // good.
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  TestRequest request;
  if (readRequest(fd, request)) {
    TestResponse r = answer(request);
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Other") + "\r\n";
    out += "Content-Type: " + r.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const std::string& h : r.headers) out += h + "\r\n";
    out += "\r\n";
    out += r.body;
    size_t sent = 0;
    while (sent < out.size()) {
      // MSG_NOSIGNAL turns a client that has gone into an error return instead of a SIGPIPE that
      // would end the process.
      ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    // Ends the sending side, then reads until the client closes: closing with unread input could
    // reset the connection and lose the end of the answer.
    shutdown(fd, SHUT_WR);
    char drain[256];
    while (recv(fd, drain, sizeof drain, 0) > 0) {
    }
  }
  close(fd);
}
