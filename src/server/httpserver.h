// The page server's accept thread: listens on 127.0.0.1, hands every accepted
// connection to a thread of its own (HttpConnection) and keeps the list of
// live connections so that exit can stop them. The next connection's thread
// is started ahead and waits for it.
//
// Ownership: whoever creates the server owns it; it never deletes itself. Exit
// calls stopConnections(), then stop(), then deletes it. The destructor also
// ends the accept thread and every connection still listed, so that no
// connection outlives the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/mythread.h"
#include "core/socketserver.h"
#include "server/threadmanager.h"

class HttpConnection;

// The bound port of the page server, set by its constructor.
extern uint16_t httpPort;

class HttpServer : public MyThread, public IThreadManager {
 public:
  // Connections served at once. When all are taken, a new connection takes
  // the slot of the one idle longest between requests (that one is closed);
  // when every one is serving a request, the new one is closed at once.
  static constexpr size_t maxConnections = 256;
  // The longest the accept loop waits for a connection before it looks for a stop request.
  static constexpr int acceptPollMs = 20;

  // Binds 127.0.0.1 on `port` (the setting "port") when it is not 0 and free,
  // otherwise on a random port from 20000 to 21999 that is not a multiple of
  // 1000; sets httpPort and serverBaseUrl. The thread is suspended until run().
  explicit HttpServer(int port);
  ~HttpServer() override;

  // The port bound (or last tried when none could be bound).
  uint16_t port() const { return listener_->port(); }
  // True when a port was bound.
  bool isBound() const { return bound_; }
  // How many connections are live now.
  size_t connectionCount() const;
  // How many of them wait for a request (for tests that need every one busy).
  size_t testSeamIdleCount() const;

  // Stops and deletes every live connection, one after another, each within
  // the thread base's 3000 ms wait; then waits, without a time limit, for
  // the threads of those that did not end in that time (a handler still
  // busy), so that none outlives the server or what exit deletes after it.
  // Connections accepted afterwards are closed at once. Never call it while
  // holding documentStoreLock.
  void stopConnections();

  // From a connection that ends by itself: takes it off the list.
  void threadFinished(MyThread* thread) override;

 protected:
  int Entry() override;

 private:
  // Takes one accepted socket: refused peers (another address or another
  // user) and connections over the limit are closed at once, the others get
  // their thread.
  void admit(SocketClient* client);
  // Closes the listed connection idle longest and takes it off the list;
  // false when none is idle. Under listLock_.
  bool takeOffLongestIdle();
  // Waits up to acceptPollMs for a pending connection.
  void waitForConnection();
  // A running connection that waits for its socket, or null when its thread
  // could not be started. Under listLock_.
  HttpConnection* startSpare();

  SocketServer* listener_;
  std::vector<HttpConnection*> connections_;  // not owned; in order of acceptance
  HttpConnection* spare_ = nullptr;           // the next connection's thread, waiting for it
  ThreadCount connectionObjects_;             // every connection not yet deleted, listed or not
  mutable std::mutex listLock_;               // guards connections_ and closing_
  bool closing_ = false;
  bool bound_ = false;  // the constructor bound a port
};
