#include "server/httpconnection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/httpdispatch.h"
#include "server/httprequest.h"
#include "server/httpresponse.h"
#include "server/peeraccess.h"
#include "server/socketstream.h"

namespace {

constexpr size_t connectionStackSize = 32768;

}  // namespace

HttpConnection::HttpConnection(SocketClient* socket, IThreadManager* manager, ThreadCount* live)
    : MyThread(connectionStackSize, true), socket_(socket), manager_(manager), live_(live) {
  if (live_) live_->add();
  socket_->setNonBlocking(false);
  // The answer goes out in two writes; without this the body waits for the
  // peer's delayed acknowledgement of the header block.
  int on = 1;
  setsockopt(socket_->handle(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

HttpConnection::~HttpConnection() {
  SocketClient::closeAndDelete(socket_);
  // The last touch of the server: it may be deleted as soon as this returns.
  if (live_) live_->remove();
}

void HttpConnection::closeSocket() { socket_->shutdownBoth(); }

bool HttpConnection::peerIsOwnUser() {
  TcpEndpoint local, peer;
  if (!socketEndpoints(socket_->handle(), local, peer)) return false;
  serverPort_ = local.port;
  return isLoopbackPeer(peer.address) && peerBelongsToUser(peer, local, geteuid());
}

bool HttpConnection::serveOneRequest() {
  SocketStream stream(*socket_);
  socket_->setTimeouts(requestTimeoutMs);
  HttpRequest request;
  if (!request.readHead(stream)) return false;
  // The gate decides on the request line and headers alone: a refused
  // request is closed before one byte of its body is read.
  if (!requestFromOwnBrowser(request, serverPort_)) return false;
  if (!request.readBody(stream)) return false;
  restoreParkedPost(request);
  HttpResponse response(&request);
  dispatchRequest(response);
  // An answer cut short (a file that shrank while it was sent) leaves the
  // peer waiting for bytes that never come: nothing more can follow it.
  if (!response.send(stream)) return false;
  if (request.asksToClose()) return false;
  socket_->setTimeouts(idleTimeoutMs);
  return true;
}

int HttpConnection::Entry() {
  if (peerIsOwnUser()) {
    socket_->setTimeouts(idleTimeoutMs);
    while (!testDestroy()) {
      unsigned char first = 0;
      if (!socket_->receivePeek(first)) {
        if (socket_->state() == socketWouldBlock) continue;
        break;
      }
      if (first < '!' || first > '~') {
        // Stray line ends, blanks and control bytes between requests.
        if (socket_->receiveAll(&first, 1) != 1) break;
        continue;
      }
      if (!serveOneRequest()) break;
    }
  }
  manager_->threadFinished(this);
  return 0;
}
