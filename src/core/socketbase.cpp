#include "core/socketbase.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool libraryStarted = false;

bool isWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

bool socketStartup() {
  // POSIX sockets need no library start; the flag keeps the call pairing.
  libraryStarted = true;
  return true;
}

void socketCleanup() { libraryStarted = false; }

void formatPort(char buffer[10], uint16_t port) { std::snprintf(buffer, 10, "%hu", port); }

SocketBase::SocketBase(int handle, const sockaddr_in& peer) : handle_(handle), peer_(peer) {}

SocketBase::~SocketBase() { close(); }

void SocketBase::setFailure(int error) {
  lastError_ = error;
  if (isWouldBlock(error) || error == ETIMEDOUT)
    state_ = socketWouldBlock;
  else if (error == ECONNRESET || error == EPIPE)
    state_ = socketClosed;
  else
    state_ = socketFailed;
}

bool SocketBase::isHardError() const { return !isWouldBlock(lastError_); }

void SocketBase::close() {
  int fd = handle_.exchange(-1);
  if (fd < 0) return;
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

void SocketBase::shutdownBoth() {
  int fd = handle_.load();
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void SocketBase::getPeer(uint8_t address[4], uint16_t& port) const {
  std::memcpy(address, &peer_.sin_addr.s_addr, 4);
  port = peer_.sin_port;
}

bool SocketBase::setNonBlocking(bool on) {
  int fd = handle_.load();
  int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
    setFailure(fd < 0 ? EBADF : errno);
    return false;
  }
  state_ = socketOk;
  return true;
}

bool SocketBase::setTimeouts(int milliseconds) {
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  tv.tv_usec = (milliseconds % 1000) * 1000;
  int fd = handle_.load();
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0 ||
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0) {
    setFailure(errno);
    return false;
  }
  state_ = socketOk;
  return true;
}

bool SocketBase::receivePeek(unsigned char& byte) {
  ssize_t got;
  do {
    got = ::recv(handle_.load(), &byte, 1, MSG_PEEK);
  } while (got < 0 && errno == EINTR);
  if (got == 1) {
    state_ = socketOk;
    return true;
  }
  if (got == 0)
    state_ = socketClosed;
  else
    setFailure(errno);
  return false;
}

size_t SocketBase::receiveAll(void* buffer, size_t n) {
  char* at = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::recv(handle_.load(), at + done, n - done, 0);
    if (got > 0) {
      done += size_t(got);
    } else if (got == 0) {
      state_ = socketClosed;
      return done;
    } else if (errno != EINTR) {
      setFailure(errno);
      return done;
    }
  }
  state_ = socketOk;
  return done;
}

unsigned char SocketBase::readByte() {
  unsigned char byte = 0;
  return receiveAll(&byte, 1) == 1 ? byte : 0;
}

size_t SocketBase::sendAll(const void* buffer, size_t n) {
  const char* at = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < n) {
    // MSG_NOSIGNAL: a peer that went away gives EPIPE instead of killing the process.
    ssize_t sent = ::send(handle_.load(), at + done, n - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += size_t(sent);
    } else if (sent == 0) {
      state_ = socketClosed;
      return done;
    } else if (errno != EINTR) {
      setFailure(errno);
      return done;
    }
  }
  state_ = socketOk;
  return done;
}
