// One accepted connection of the page server on a thread of its own: reads
// requests one after another, answers each through the dispatch table, and
// ends when the peer leaves, a request cannot be read, one asks to close, or
// a stop is requested.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/mythread.h"
#include "core/socketserver.h"
#include "server/socketstream.h"
#include "server/threadmanager.h"

class HttpConnection : public MyThread {
 public:
  // Waits on an idle connection, and on each read or write within a request.
  static constexpr int idleTimeoutMs = 100;
  static constexpr int requestTimeoutMs = 2000;
  // The longest a request head (request line and headers) may take to come
  // in whole, from its first byte: a peer that sends it slowly, a byte at a
  // time, loses the connection instead of holding it.
  static constexpr int requestHeadLimitMs = 10000;
  // A shorter limit for tests; 0 (the default) means requestHeadLimitMs.
  static inline std::atomic<int> testSeamRequestHeadLimitMs{0};

  // A connection whose socket comes later: once run, its thread waits for
  // hand() (or for closeSocket(), which ends it without a request). The
  // server starts the next connection's thread this way ahead of its
  // connection: a thread that has waited counts as light to the scheduler,
  // which then runs it beside the peer that wakes it, and a thread made
  // just for a connection counts as busy and stays on a CPU of its own.
  // `serverPort` is the server's own port, which a "host" header must name.
  // The manager is told when the thread ends by itself. The connection
  // counts itself in `live` (when given) until it is deleted. The thread is
  // suspended until run().
  HttpConnection(IThreadManager* manager, uint16_t serverPort, ThreadCount* live = nullptr);
  // Closes and deletes the socket; then leaves `live`.
  ~HttpConnection() override;

  // Gives the connection its accepted socket and takes it over (blocking
  // mode, no Nagle delay between the header block and the body); its thread
  // then serves it. Once only, and not after closeSocket().
  void hand(SocketClient* socket);

  // Shuts the socket down both ways, so that a receive or send blocked in the
  // connection's thread fails at once; the handle is closed by the destructor.
  // A connection still waiting for its socket ends without one. Safe from any
  // thread.
  void closeSocket();

  // Since when the connection has waited for its next request (the steady
  // clock's count), the accept time before its first one; false while it
  // serves a request or after it was taken off. Safe from any thread.
  bool idleSince(int64_t& since) const;
  // Takes the connection off when it is still idle since `since`: it then
  // serves no further request, and its socket is shut. False when it began
  // a request meanwhile. Called with the server's list lock held, while the
  // connection is still listed.
  bool takeOffIfIdleSince(int64_t since);

 protected:
  int Entry() override;

 private:
  // Serves one request whose first byte is waiting; false when the
  // connection ends after it (unreadable, refused, or asked to close).
  bool serveOneRequest(SocketSource& source, SocketSink& sink);
  // Marks the connection busy with a request; false when it was taken off.
  bool beginRequest();
  // Waits until the socket is handed over; false when the connection was
  // closed first.
  bool waitForSocket();

  // Values of idle_ besides an idle time.
  static constexpr int64_t busyMark = -1;
  static constexpr int64_t takenOffMark = -2;

  SocketClient* socket_;    // set once, by hand()
  std::mutex handoffLock_;  // guards socket_ and closed_ while the thread waits
  std::condition_variable handedOver_;
  bool closed_ = false;  // closeSocket() was called
  IThreadManager* manager_;
  ThreadCount* live_;
  uint16_t serverPort_;
  std::atomic<int64_t> idle_;
};
