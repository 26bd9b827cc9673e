#include "server/httpserver.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "core/urlutil.h"
#include "server/httpconnection.h"
#include "server/peeraccess.h"

uint16_t httpPort = 0;

namespace {

constexpr size_t serverStackSize = 32768;

// A port setting outside the 16-bit range counts as no setting at all.
uint16_t requestedPort(int port) { return port > 0 && port <= 65535 ? uint16_t(port) : 0; }

}  // namespace

HttpServer::HttpServer(int port)
    : MyThread(serverStackSize, false), listener_(new SocketServer(requestedPort(port), false)) {
  bound_ = listener_->state() == socketOk;
  httpPort = listener_->port();
  serverBaseUrl = wxString::Format("http://localhost:%hu/", httpPort);
}

HttpServer::~HttpServer() {
  endThread();        // the accept loop adds no connection from here on
  stopConnections();  // any connection still listed, late ones included
  listener_->close();
  delete listener_;
}

size_t HttpServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(listLock_);
  return connections_.size();
}

size_t HttpServer::testSeamIdleCount() const {
  std::lock_guard<std::mutex> lock(listLock_);
  int64_t since;
  return size_t(std::count_if(connections_.begin(), connections_.end(),
                              [&](HttpConnection* c) { return c->idleSince(since); }));
}

void HttpServer::stopConnections() {
  HttpConnection* spare;
  {
    std::lock_guard<std::mutex> lock(listLock_);
    closing_ = true;
    spare = spare_;
    spare_ = nullptr;
    if (spare) {
      spare->requestStop();
      spare->closeSocket();  // it waits for a socket: this ends it
    }
  }
  if (spare) spare->stop();
  for (;;) {
    HttpConnection* connection;
    {
      std::lock_guard<std::mutex> lock(listLock_);
      closing_ = true;
      if (connections_.empty()) break;
      connection = connections_.front();
      connections_.erase(connections_.begin());
      // Still listed, so its body has not passed its notification yet: the
      // stop request comes first and stop() below is the one that deletes it.
      connection->requestStop();
      connection->closeSocket();
    }
    connection->stop();
  }
  // A connection whose handler outlasted the stop wait finishes on its own
  // (its socket is shut down, so it answers nothing more) and then deletes
  // itself; it still calls this server on the way.
  connectionObjects_.waitForNone();
}

void HttpServer::threadFinished(MyThread* thread) {
  std::lock_guard<std::mutex> lock(listLock_);
  auto found = std::find(connections_.begin(), connections_.end(), thread);
  if (found != connections_.end()) connections_.erase(found);
}

void HttpServer::waitForConnection() {
  pollfd ready{listener_->handle(), POLLIN, 0};
  poll(&ready, 1, acceptPollMs);
}

void HttpServer::admit(SocketClient* client) {
  // Who may talk to the server is decided here, before the connection gets
  // a slot or a thread: a connection of another user, or of another
  // address, costs one look-up of its own socket and is closed at once.
  TcpEndpoint local, peer;
  if (!socketEndpoints(client->handle(), local, peer) || !isLoopbackPeer(peer.address) ||
      !peerBelongsToUser(peer, local, geteuid())) {
    SocketClient::closeAndDelete(client);
    return;
  }
  std::lock_guard<std::mutex> lock(listLock_);
  if (closing_ || (connections_.size() >= maxConnections && !takeOffLongestIdle())) {
    SocketClient::closeAndDelete(client);
    return;
  }
  // The waiting thread takes the connection, and the next one's starts now.
  // Without a waiting thread (the last one could not be started), one is
  // started for it at once; without that either, the connection is closed.
  HttpConnection* connection = spare_ ? spare_ : startSpare();
  spare_ = startSpare();
  if (!connection) {
    SocketClient::closeAndDelete(client);
    return;
  }
  connection->hand(client);
  connections_.push_back(connection);
}

HttpConnection* HttpServer::startSpare() {
  auto* connection = new HttpConnection(this, listener_->port(), &connectionObjects_);
  if (!connection->run()) {
    connection->stop();  // never ran: stop() deletes it
    return nullptr;
  }
  return connection;
}

// Under listLock_. A listed connection has not passed its notification, so
// it still exists while it is looked at here.
bool HttpServer::takeOffLongestIdle() {
  for (;;) {
    auto longest = connections_.end();
    int64_t longestSince = 0;
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      int64_t since;
      if ((*it)->idleSince(since) && (longest == connections_.end() || since < longestSince)) {
        longest = it;
        longestSince = since;
      }
    }
    if (longest == connections_.end()) return false;  // every one is serving a request
    if ((*longest)->takeOffIfIdleSince(longestSince)) {
      // Its thread ends on its own (its socket is shut) and deletes it;
      // stopConnections waits for it through connectionObjects_.
      connections_.erase(longest);
      return true;
    }
    // It began a request meanwhile: look again.
  }
}

int HttpServer::Entry() {
  {
    // Before the first connection can come.
    std::lock_guard<std::mutex> lock(listLock_);
    if (!closing_) spare_ = startSpare();
  }
  if (!listener_->listen()) return 0;
  while (!testDestroy()) {
    SocketClient* client = listener_->accept();
    if (client) {
      admit(client);
    } else if (listener_->isHardError()) {
      // Out of descriptors and the like: the socket stays readable, so a
      // poll would not wait. Try again after a pause.
      usleep(acceptPollMs * 1000);
    } else {
      waitForConnection();
    }
  }
  return 0;
}
