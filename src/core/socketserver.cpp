#include "core/socketserver.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "core/guid.h"

void SocketClient::closeAndDelete(SocketClient* client) {
  if (!client) return;
  client->close();
  delete client;
}

// A port number from the system's random source: a generator seeded by the
// clock gives two programs started in the same second the same sequence.
static uint16_t randomServerPort() {
  uint16_t r = 0;
  systemRandomBytes(&r, sizeof r);
  return uint16_t(r % 2000 + 20000);
}

SocketServer::SocketServer(uint16_t port, bool noRetry) {
  for (int attempt = 0; attempt < bindAttemptLimit; ++attempt) {
    uint16_t tryPort = port;
    if (port == 0 || attempt > 0) {
      tryPort = randomServerPort();
      if (tryPort % 1000 == 0) continue;  // 20000 and 21000 are never used
    }
    close();  // the socket of a failed attempt
    port_ = tryPort;
    int outcome = bindOnce(tryPort);
    if (outcome == 0) {
      bound_ = true;
      setNonBlocking(true);
      state_ = socketOk;
      return;
    }
    if (outcome == 2) return;  // state 3: resolution or socket creation failed
    if (noRetry) break;
  }
  // No port could be bound: the last socket stays owned (the destructor closes it).
  setNonBlocking(true);
  state_ = socketFailed;
}

int SocketServer::bindOnce(uint16_t port) {
  char service[10];
  formatPort(service, port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int rc = getaddrinfo("127.0.0.1", service, &hints, &found);
  if (rc != 0 || !found) {
    if (found) freeaddrinfo(found);
    lastError_ = EINVAL;
    state_ = socketFailed;
    return 2;
  }
  int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (fd < 0) {
    setFailure(errno);
    state_ = socketFailed;
    freeaddrinfo(found);
    return 2;
  }
  handle_ = fd;
  // Lets a restarted program bind its port while old connections linger in
  // TIME_WAIT; it does not let two sockets listen on one port.
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  rc = ::bind(fd, found->ai_addr, found->ai_addrlen);
  int error = errno;
  freeaddrinfo(found);
  if (rc == 0) return 0;
  setFailure(error);
  return 1;
}

bool SocketServer::listen() {
  if (!bound_ || ::listen(handle_.load(), SOMAXCONN) < 0) {
    setFailure(bound_ ? errno : EDESTADDRREQ);
    state_ = socketFailed;
    return false;
  }
  state_ = socketOk;
  return true;
}

SocketClient* SocketServer::accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = ::accept4(handle_.load(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd >= 0) {
      state_ = socketOk;
      lastError_ = 0;
      return new SocketClient(fd, peer);
    }
    // A signal, or a connection reset while it waited in the queue: neither
    // is a failure of the listening socket, so look at the queue again.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    lastError_ = errno;
    state_ = socketFailed;
    return nullptr;
  }
}
