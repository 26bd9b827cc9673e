// TCP sockets of the local page server: the common base with the state code
// that every operation sets, so that callers test one field instead of system
// error numbers. The listening and accepted forms are in socketserver.h.
//
// A socket belongs to one thread at a time. The one call another thread may
// make is shutdownBoth(), which wakes a receive or send blocked on the socket.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// State codes of the last socket operation.
enum SocketState : int {
  socketOk = 0,          // the last operation succeeded
  socketClosed = 1,      // the peer closed or reset the connection
  socketWouldBlock = 2,  // the operation would block or timed out
  socketFailed = 3       // any other failure
};

// Starts the socket library once per process (nothing to start on POSIX);
// later calls return true at once.
bool socketStartup();
// Ends what socketStartup started.
void socketCleanup();

// Writes the port as decimal text ("%hu") into a buffer of 10 bytes.
void formatPort(char buffer[10], uint16_t port);

class SocketBase {
 public:
  SocketBase() = default;
  // Takes ownership of an open socket and the peer address it was accepted from.
  SocketBase(int handle, const sockaddr_in& peer);
  // Closes the socket.
  virtual ~SocketBase();

  SocketBase(const SocketBase&) = delete;
  SocketBase& operator=(const SocketBase&) = delete;

  // The state code of the last operation (SocketState).
  int state() const { return state_; }
  // The system handle, -1 when there is none.
  int handle() const { return handle_.load(); }

  // True unless the last failed call only found nothing to do yet (would block).
  // Reads the error this object recorded, so call it right after the failure.
  bool isHardError() const;

  // When a socket is open: shuts it down both ways, closes it, handle -1.
  void close();
  // Shuts the connection down both ways without closing the handle, so that a
  // receive or send blocked in another thread returns at once. Safe from any thread.
  void shutdownBoth();

  // The peer's IPv4 address as its four bytes in network order (127.0.0.1 is
  // 7F 00 00 01) and its port in network byte order.
  void getPeer(uint8_t address[4], uint16_t& port) const;

  // Switches non-blocking mode on or off; false when the system refuses.
  bool setNonBlocking(bool on);
  // Sets both the receive and the send time-out, in milliseconds (0: none).
  bool setTimeouts(int milliseconds);
  // Sets the receive and the send time-out apart, in milliseconds (0: none).
  bool setTimeouts(int receiveMilliseconds, int sendMilliseconds);

  // Looks at the next incoming byte without taking it: true and state 0 when
  // one is there; false with state 1 (peer closed or reset), 2 (would block or
  // timed out) or 3.
  bool receivePeek(unsigned char& byte);
  // Receives until n bytes have arrived or a call fails; returns the count
  // received. State 0 when all came, else 1, 2 or 3 as for receivePeek.
  size_t receiveAll(void* buffer, size_t n);
  // receiveAll of one byte; 0 when none was read (the state says why).
  unsigned char readByte();
  // One receive of at most n bytes: the count that came (state 0), or 0 with
  // state 1, 2 or 3 as for receivePeek.
  size_t receiveSome(void* buffer, size_t n);
  // Sends until all n bytes have gone or a call fails; returns the count sent.
  // A peer that went away gives state 1, never a signal.
  size_t sendAll(const void* buffer, size_t n);
  // sendAll of two blocks one after the other, in one system call while the
  // system takes them whole; returns the count of both sent.
  size_t sendAll(const void* first, size_t firstLength, const void* second, size_t secondLength);

 protected:
  // Records the failure of a system call (errno) as the state code.
  void setFailure(int error);
  // Counts the result of one receive or send into `done`. False when the
  // transfer ends here: the peer closed, or an error other than an interrupt
  // (the state says which).
  bool countTransfer(long result, size_t& done);

  std::atomic<int> handle_{-1};
  int state_ = socketOk;
  int lastError_ = 0;
  sockaddr_in peer_{};
};
