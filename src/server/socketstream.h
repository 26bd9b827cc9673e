// The request reader's and answer writer's byte seam over a connection's
// socket. The socket's own time-outs are set once per connection: receives
// wake at the idle time-out, and within a request the source goes on
// receiving until its wait has passed with nothing coming in.
#pragma once

#include <chrono>

#include "core/socketserver.h"
#include "server/httpstream.h"

// A socket state as the stream state of the same meaning.
inline int socketStreamState(int socketState) {
  switch (socketState) {
    case socketOk: return httpStreamOk;
    case socketClosed: return httpStreamClosed;
    case socketWouldBlock: return httpStreamTimedOut;
    default: return httpStreamFailed;
  }
}

class SocketSource : public HttpByteSource {
 public:
  explicit SocketSource(SocketBase& socket) : socket_(socket) {}

  // How long a receive goes on waiting for bytes that do not come, in
  // milliseconds; 0 gives up at the socket's first time-out.
  void setWait(int milliseconds) { waitMs_ = milliseconds; }
  // From this moment on no receive waits (or starts): it fails as timed
  // out, however steadily bytes come in. Checked at each of the socket's
  // time-outs, so it holds to within the idle time-out.
  void setDeadline(std::chrono::steady_clock::time_point when) {
    deadline_ = when;
    hasDeadline_ = true;
  }
  void clearDeadline() { hasDeadline_ = false; }

 protected:
  size_t receiveSome(void* buffer, size_t n) override {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      if (hasDeadline_ && std::chrono::steady_clock::now() >= deadline_) {
        state_ = httpStreamTimedOut;
        return 0;
      }
      size_t got = socket_.receiveSome(buffer, n);
      state_ = socketStreamState(socket_.state());
      if (got > 0 || state_ != httpStreamTimedOut) return got;
      if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(waitMs_)) return 0;
    }
  }

 private:
  SocketBase& socket_;
  int waitMs_ = 0;
  bool hasDeadline_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

class SocketSink : public HttpByteSink {
 public:
  explicit SocketSink(SocketBase& socket) : socket_(socket) {}

  size_t sendAll(const void* buffer, size_t n) override { return socket_.sendAll(buffer, n); }
  size_t sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength) override {
    return socket_.sendAll(first, firstLength, second, secondLength);
  }
  int state() const override { return socketStreamState(socket_.state()); }

 private:
  SocketBase& socket_;
};
