// The request reader's and answer writer's byte seam over a connection's
// socket: one receive per readByte, as the wire code expects.
#pragma once

#include "core/socketserver.h"
#include "server/httpstream.h"

class SocketStream : public HttpByteSource, public HttpByteSink {
 public:
  explicit SocketStream(SocketBase& socket) : socket_(socket) {}

  unsigned char readByte() override { return socket_.readByte(); }
  size_t receiveAll(void* buffer, size_t n) override { return socket_.receiveAll(buffer, n); }
  size_t sendAll(const void* buffer, size_t n) override { return socket_.sendAll(buffer, n); }
  int state() const override { return streamState(socket_.state()); }

  // A socket state as the stream state of the same meaning.
  static int streamState(int socketState) {
    switch (socketState) {
      case socketOk: return httpStreamOk;
      case socketClosed: return httpStreamClosed;
      case socketWouldBlock: return httpStreamTimedOut;
      default: return httpStreamFailed;
    }
  }

 private:
  SocketBase& socket_;
};
