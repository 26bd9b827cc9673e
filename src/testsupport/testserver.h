#pragma once
// A tiny loopback HTTP/1.1 server for the browser control's tests: one thread
// per connection, every answer closes its connection. Also serves as a proxy
// (requests in absolute form are answered like any other).
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestRequest {
  std::string method, target, body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct TestResponse {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::string> headers;  // extra "Name: value" lines
};

class TestHttpServer {
 public:
  typedef std::function<TestResponse(const TestRequest&)> Handler;
  TestHttpServer();
  ~TestHttpServer();
  // Answers requests whose path (target without query) equals path.
  void route(const std::string& path, Handler handler);
  void route(const std::string& path, const std::string& html);
  // Answers every request that no route takes.
  void fallback(Handler handler);
  int port() const { return listenPort; }
  std::string url(const std::string& path) const;
  std::vector<TestRequest> requests();

 private:
  void acceptLoop();
  void serve(int fd);
  TestResponse answer(const TestRequest& request);

  int listenFd = -1;
  int listenPort = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  std::mutex lock;
  std::map<std::string, Handler> routes;
  Handler other;
  std::vector<TestRequest> seen;
  std::vector<std::thread> workers;
};
