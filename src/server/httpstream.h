// The byte seam between the HTTP wire code and a connection: the request reader
// pulls bytes from an HttpByteSource, the answer writer pushes them into an
// HttpByteSink. A connection wraps its socket in both; tests use the memory forms.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// State codes of the last call on a source or sink, as the sockets report them.
enum : int {
  httpStreamOk = 0,        // the call worked
  httpStreamClosed = 1,    // the peer closed or reset the connection
  httpStreamTimedOut = 2,  // the call would block or ran out of time
  httpStreamFailed = 3     // any other failure
};

// Where request bytes come from (a client socket under its receive time-out).
// Bytes arrive by the receive into a buffer of the source and are parsed from
// there, so a request costs one receive rather than one per byte; what is left
// over belongs to the next request of the connection, so one source serves a
// whole connection.
class HttpByteSource {
 public:
  // Receives of the buffer take at most this many bytes at once: a request
  // that is refused can have had no more than this read of its body.
  static constexpr size_t bufferBytes = 8192;

  virtual ~HttpByteSource() = default;

  // Takes one byte; 0 when none arrived (state() then says why).
  unsigned char readByte() {
    if (next_ == end_ && !refill()) return 0;
    state_ = httpStreamOk;
    return buffer_[next_++];
  }
  // Looks at the next byte without taking it, receiving once when none is
  // buffered: true with it, false when none came (state() says why).
  bool peekByte(unsigned char& byte);
  // Takes n bytes, buffered ones first, then receiving straight into
  // `buffer` until all came or a receive failed; returns the count taken.
  size_t receiveAll(void* buffer, size_t n);
  // The state code of the last call.
  int state() const { return state_; }
  // Bytes received and not yet taken.
  size_t buffered() const { return end_ - next_; }

 protected:
  // One receive of at most n bytes (n > 0): the count that came, or 0 with
  // state_ set to why none did.
  virtual size_t receiveSome(void* buffer, size_t n) = 0;

  int state_ = httpStreamOk;

 private:
  bool refill();

  std::unique_ptr<unsigned char[]> buffer_;  // bufferBytes, made at the first receive
  size_t next_ = 0;
  size_t end_ = 0;
};

// Where answer bytes go (a client socket under its send time-out).
class HttpByteSink {
 public:
  virtual ~HttpByteSink() = default;
  // Sends until all n bytes have gone or a call fails; returns the count sent.
  virtual size_t sendAll(const void* buffer, size_t n) = 0;
  // Sends the two blocks one after the other as one write where the sink
  // can (an answer's head and its body); returns the count of both sent.
  virtual size_t sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength);
  // The state code of the last call.
  virtual int state() const = 0;
};

// A source over fixed bytes. Reading past the end fails with `endState`
// (closed by default, or timed out to act like a silent peer).
class MemoryByteSource : public HttpByteSource {
 public:
  explicit MemoryByteSource(std::string bytes, int endState = httpStreamClosed);
  // How many bytes have been taken so far (received and not still buffered).
  size_t consumed() const { return pos_ - buffered(); }

 protected:
  size_t receiveSome(void* buffer, size_t n) override;

 private:
  std::string bytes_;
  size_t pos_ = 0;
  int endState_;
};

// A sink that collects everything sent; `failing` makes every send fail.
class MemoryByteSink : public HttpByteSink {
 public:
  size_t sendAll(const void* buffer, size_t n) override;
  size_t sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength) override;
  int state() const override { return state_; }

  std::string bytes;     // everything sent so far
  int sends = 0;         // number of sendAll calls
  bool failing = false;  // when set, sends move nothing and report httpStreamFailed

 private:
  int state_ = httpStreamOk;
};
