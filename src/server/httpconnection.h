// One accepted connection of the page server on a thread of its own: reads
// requests one after another, answers each through the dispatch table, and
// ends when the peer leaves, a request cannot be read, one asks to close, or
// a stop is requested.
#pragma once

#include "core/mythread.h"
#include "core/socketserver.h"
#include "server/socketstream.h"
#include "server/threadmanager.h"

class HttpConnection : public MyThread {
 public:
  // Waits on an idle connection, and on each read or write within a request.
  static constexpr int idleTimeoutMs = 100;
  static constexpr int requestTimeoutMs = 2000;

  // Takes the accepted socket over (blocking mode, no Nagle delay between
  // the header block and the body); the manager is told when the thread ends
  // by itself. The connection counts itself in `live` (when given) until it
  // is deleted. The thread is suspended until run().
  HttpConnection(SocketClient* socket, IThreadManager* manager, ThreadCount* live = nullptr);
  // Closes and deletes the socket; then leaves `live`.
  ~HttpConnection() override;

  // Shuts the socket down both ways, so that a receive or send blocked in the
  // connection's thread fails at once; the handle is closed by the destructor.
  // Safe from any thread.
  void closeSocket();

 protected:
  int Entry() override;

 private:
  // False when the peer is not this user's process.
  bool peerIsOwnUser();
  // Serves one request whose first byte is waiting; false when the
  // connection ends after it (unreadable, refused, or asked to close).
  bool serveOneRequest(SocketSource& source, SocketSink& sink);

  SocketClient* socket_;
  IThreadManager* manager_;
  ThreadCount* live_;
  uint16_t serverPort_ = 0;
};
