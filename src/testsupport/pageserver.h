// The program's own page server (HttpServer) for a test's scope: bound to a
// free port and running from construction (httpPort and serverBaseUrl name
// it), its connections and its thread stopped and the server deleted when
// the scope ends. Header only: for the tests of folders that may use the
// server.
#pragma once

#include <cstdint>
#include <memory>

#include "server/httpserver.h"

class ScopedPageServer {
 public:
  // Runs only when a port was bound (see isBound).
  ScopedPageServer() : server(std::make_unique<HttpServer>(0)) {
    if (server->isBound()) server->run();
  }
  ~ScopedPageServer() {
    server->stopConnections();
    server->stop();
  }
  ScopedPageServer(const ScopedPageServer&) = delete;
  ScopedPageServer& operator=(const ScopedPageServer&) = delete;

  bool isBound() const { return server->isBound(); }
  uint16_t port() const { return server->port(); }
  HttpServer& get() { return *server; }

 private:
  std::unique_ptr<HttpServer> server;
};
