// The byte seam between the HTTP wire code and a connection: the request reader
// pulls bytes from an HttpByteSource, the answer writer pushes them into an
// HttpByteSink. A connection wraps its socket in both; tests use the memory forms.
#pragma once

#include <cstddef>
#include <string>

// State codes of the last call on a source or sink, as the sockets report them.
enum : int {
  httpStreamOk = 0,        // the call worked
  httpStreamClosed = 1,    // the peer closed or reset the connection
  httpStreamTimedOut = 2,  // the call would block or ran out of time
  httpStreamFailed = 3     // any other failure
};

// Where request bytes come from (a client socket under its receive time-out).
class HttpByteSource {
 public:
  virtual ~HttpByteSource() = default;
  // Receives one byte; 0 when none arrived (state() then says why).
  virtual unsigned char readByte() = 0;
  // Receives until n bytes have arrived or a call fails; returns the count received.
  virtual size_t receiveAll(void* buffer, size_t n) = 0;
  // The state code of the last call.
  virtual int state() const = 0;
};

// Where answer bytes go (a client socket under its send time-out).
class HttpByteSink {
 public:
  virtual ~HttpByteSink() = default;
  // Sends until all n bytes have gone or a call fails; returns the count sent.
  virtual size_t sendAll(const void* buffer, size_t n) = 0;
  // The state code of the last call.
  virtual int state() const = 0;
};

// A source over fixed bytes. Reading past the end fails with `endState`
// (closed by default, or timed out to act like a silent peer).
class MemoryByteSource : public HttpByteSource {
 public:
  explicit MemoryByteSource(std::string bytes, int endState = httpStreamClosed);
  unsigned char readByte() override;
  size_t receiveAll(void* buffer, size_t n) override;
  int state() const override { return state_; }
  // How many bytes have been taken so far.
  size_t consumed() const { return pos_; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  int endState_;
  int state_ = httpStreamOk;
};

// A sink that collects everything sent; `failing` makes every send fail.
class MemoryByteSink : public HttpByteSink {
 public:
  size_t sendAll(const void* buffer, size_t n) override;
  int state() const override { return state_; }

  std::string bytes;     // everything sent so far
  int sends = 0;         // number of sendAll calls
  bool failing = false;  // when set, sends move nothing and report httpStreamFailed

 private:
  int state_ = httpStreamOk;
};
