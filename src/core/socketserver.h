// The listening socket of the local page server and the connections it accepts.
#pragma once

#include <cstdint>

#include "core/socketbase.h"

// One accepted connection (blocking mode, no time-outs until set).
class SocketClient : public SocketBase {
 public:
  using SocketBase::SocketBase;
  // close(), then deletes the client.
  static void closeAndDelete(SocketClient* client);
};

// A non-blocking socket bound to 127.0.0.1 only.
class SocketServer : public SocketBase {
 public:
  // How many ports are tried before the constructor gives up (state 3).
  static constexpr int bindAttemptLimit = 100;

  // Binds the given port, or when it is 0 or busy (and noRetry is false) a
  // random port from 20000 to 21999 that is not a multiple of 1000.
  // State 0 when a port was bound, 3 otherwise.
  SocketServer(uint16_t port, bool noRetry);

  // The port bound (or last tried).
  uint16_t port() const { return port_; }
  // Starts listening with the largest backlog allowed; false with state 3,
  // also when no port was bound (the system would otherwise pick any port on
  // every address for an unbound socket).
  bool listen();
  // One pending connection as a new client (owned by the caller), state 0; or
  // null with state 3, also when none is pending (then isHardError() is false).
  SocketClient* accept();

 private:
  // Makes a socket bound to 127.0.0.1:port: 0 bound, 1 bind failed (socket
  // kept in handle_), 2 resolution or socket creation failed.
  int bindOnce(uint16_t port);

  uint16_t port_ = 0;
  bool bound_ = false;
};
