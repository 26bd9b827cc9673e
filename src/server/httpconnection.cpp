#include "server/httpconnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "server/httpdispatch.h"
#include "server/httprequest.h"
#include "server/httpresponse.h"
#include "server/peeraccess.h"
#include "server/socketstream.h"

namespace {

constexpr size_t connectionStackSize = 32768;

int64_t steadyNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

}  // namespace

HttpConnection::HttpConnection(IThreadManager* manager, uint16_t serverPort, ThreadCount* live)
    : MyThread(connectionStackSize, true),
      socket_(nullptr),
      manager_(manager),
      live_(live),
      serverPort_(serverPort),
      idle_(steadyNow()) {
  if (live_) live_->add();
}

void HttpConnection::hand(SocketClient* socket) {
  {
    std::lock_guard<std::mutex> lock(handoffLock_);
    socket_ = socket;
    // The socket's options are set once for the whole connection: receives
    // wake at the idle time-out (the source waits longer within a request),
    // sends wait as long as a request may.
    socket_->setNonBlocking(false);
    socket_->setTimeouts(idleTimeoutMs, requestTimeoutMs);
    // A streamed file goes out as the header block and then its pieces;
    // without this a piece waits for the peer's delayed acknowledgement.
    int on = 1;
    setsockopt(socket_->handle(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    idle_ = steadyNow();  // idle since its accept
  }
  handedOver_.notify_one();
}

bool HttpConnection::waitForSocket() {
  std::unique_lock<std::mutex> lock(handoffLock_);
  handedOver_.wait(lock, [this] { return socket_ || closed_; });
  return !closed_;
}

HttpConnection::~HttpConnection() {
  SocketClient::closeAndDelete(socket_);
  // The last touch of the server: it may be deleted as soon as this returns.
  if (live_) live_->remove();
}

void HttpConnection::closeSocket() {
  {
    std::lock_guard<std::mutex> lock(handoffLock_);
    closed_ = true;
    if (socket_) socket_->shutdownBoth();
  }
  handedOver_.notify_one();
}

bool HttpConnection::idleSince(int64_t& since) const {
  since = idle_.load();
  return since >= 0;
}

bool HttpConnection::takeOffIfIdleSince(int64_t since) {
  if (since < 0 || !idle_.compare_exchange_strong(since, takenOffMark)) return false;
  closeSocket();
  return true;
}

bool HttpConnection::beginRequest() {
  int64_t since = idle_.load();
  while (since != takenOffMark)
    if (idle_.compare_exchange_weak(since, busyMark)) return true;
  return false;
}

bool HttpConnection::serveOneRequest(SocketSource& source, SocketSink& sink) {
  source.setWait(requestTimeoutMs);
  const int limit = testSeamRequestHeadLimitMs.load();
  source.setDeadline(std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(limit > 0 ? limit : requestHeadLimitMs));
  HttpRequest request;
  const bool head = request.readHead(source);
  source.clearDeadline();  // a body may take as long as each of its pieces comes in time
  if (!head) return false;
  // The gate decides on the request line and headers alone: a refused
  // request is closed before its body is read (beyond what one receive of
  // the head brought along).
  if (!requestFromOwnBrowser(request, serverPort_)) return false;
  if (!request.readBody(source)) return false;
  restoreParkedPost(request);
  HttpResponse response(&request);
  dispatchRequest(response);
  // An answer cut short (a file that shrank while it was sent) leaves the
  // peer waiting for bytes that never come: nothing more can follow it.
  if (!response.send(sink)) return false;
  if (request.asksToClose()) return false;
  source.setWait(0);
  idle_ = steadyNow();
  return true;
}

int HttpConnection::Entry() {
  // The peer was checked before the socket came (HttpServer::admit).
  if (!waitForSocket()) {
    manager_->threadFinished(this);
    return 0;
  }
  // One source for the connection: bytes received past one request are the
  // start of the next.
  SocketSource source(*socket_);
  SocketSink sink(*socket_);
  while (!testDestroy()) {
    unsigned char first = 0;
    if (!source.peekByte(first)) {
      if (source.state() == httpStreamTimedOut) continue;
      break;
    }
    if (first < '!' || first > '~') {
      // Stray line ends, blanks and control bytes between requests: the
      // connection stays as idle as it was.
      source.readByte();
      continue;
    }
    if (!beginRequest() || !serveOneRequest(source, sink)) break;
  }
  manager_->threadFinished(this);
  return 0;
}
