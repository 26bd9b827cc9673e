#include "core/socketbase.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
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

bool SocketBase::countTransfer(long result, size_t& done) {
  if (result > 0) {
    done += size_t(result);
    return true;
  }
  if (result == 0)
    state_ = socketClosed;
  else if (errno == EINTR)
    return true;
  else
    setFailure(errno);
  return false;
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

bool SocketBase::setTimeouts(int milliseconds) { return setTimeouts(milliseconds, milliseconds); }

bool SocketBase::setTimeouts(int receiveMilliseconds, int sendMilliseconds) {
  auto interval = [](int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    return tv;
  };
  const timeval receive = interval(receiveMilliseconds), send = interval(sendMilliseconds);
  int fd = handle_.load();
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) < 0 ||
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) < 0) {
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
    if (!countTransfer(got, done)) return done;
  }
  state_ = socketOk;
  return done;
}

size_t SocketBase::receiveSome(void* buffer, size_t n) {
  for (;;) {
    size_t done = 0;
    if (!countTransfer(::recv(handle_.load(), buffer, n, 0), done)) return 0;
    if (done > 0) {
      state_ = socketOk;
      return done;
    }
  }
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
    if (!countTransfer(sent, done)) return done;
  }
  state_ = socketOk;
  return done;
}

size_t SocketBase::sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength) {
  iovec parts[2] = {{const_cast<void*>(first), firstLength}, {const_cast<void*>(second), secondLength}};
  const size_t total = firstLength + secondLength;
  size_t done = 0;
  while (done < total) {
    // What is left of the two blocks after `done` bytes went.
    iovec* at = parts;
    int count = 2;
    size_t skip = done;
    if (skip >= firstLength) {
      skip -= firstLength;
      ++at;
      --count;
    }
    iovec rest[2] = {at[0], count == 2 ? at[1] : iovec{}};
    rest[0].iov_base = static_cast<char*>(rest[0].iov_base) + skip;
    rest[0].iov_len -= skip;
    msghdr message{};
    message.msg_iov = rest;
    message.msg_iovlen = size_t(count);
    ssize_t sent = ::sendmsg(handle_.load(), &message, MSG_NOSIGNAL);
    if (!countTransfer(sent, done)) return done;
  }
  state_ = socketOk;
  return done;
}
