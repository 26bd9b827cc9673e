// Who may talk to the page server. A connection is served only when its peer
// is 127.0.0.1 and belongs to the user the program runs as; a request only when
// its "host" header names the server itself and its "sec-fetch-site" header,
// if any, says that the program's own browser sent it. Anything else is closed
// without an answer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string_view>

class HttpRequest;

// An IPv4 endpoint: the address as its four bytes in network order, the port
// as a number.
struct TcpEndpoint {
  uint8_t address[4] = {0, 0, 0, 0};
  uint16_t port = 0;
};

// True for exactly 127.0.0.1.
bool isLoopbackPeer(const uint8_t address[4]);

// The uid that owns the socket whose local end is `local` and whose remote
// end is `remote`, asked of the kernel's socket diagnostics (NETLINK_SOCK_DIAG)
// for that one socket: a TCP socket of either family (an IPv6 one connected to
// an IPv4 address shows it IPv4-mapped), taken only when its answer names
// exactly these two ends, and only while a process holds it (connected, with
// an inode). -1 when there is no such socket, when its process has closed it
// (an orphan, FIN_WAIT2 or TIME_WAIT, whose owner the kernel no longer knows)
// or when the kernel does not tell. No table of connections is read or copied.
long socketOwner(const TcpEndpoint& local, const TcpEndpoint& remote);

// The uid that owns the peer's end of an accepted connection: the socket
// whose local end is the peer and whose remote end is the server; -1 when
// there is none.
long peerSocketOwner(const TcpEndpoint& peer, const TcpEndpoint& server);

// True when the peer's end of the connection is owned by `uid`.
bool peerBelongsToUser(const TcpEndpoint& peer, const TcpEndpoint& server, uid_t uid);

// Both ends of the accepted socket `fd`; false when the system cannot tell.
bool socketEndpoints(int fd, TcpEndpoint& local, TcpEndpoint& peer);

// A "host" value passes when it is "localhost:PORT" or "127.0.0.1:PORT" with
// the server's own port (letter case of the name aside).
bool isAllowedHost(std::string_view host, uint16_t serverPort);
// A "sec-fetch-site" value passes when it is "same-origin" or "none".
bool isAllowedFetchSite(std::string_view fetchSite);
// Both header rules for one request; a header that is absent passes.
bool requestFromOwnBrowser(const HttpRequest& request, uint16_t serverPort);

// Who may make the action routes act ("/open/", and the "/app/" commands
// that change something): a request that carries this run's page-script
// token (core/pagetoken.h), which the installation's own page script sent.
// Markup can make the browser request any address of the server, but it
// cannot set a header. (Nor can the browser's fetch headers tell a link the
// user clicked from a refresh: WebKitGTK 2.50 sends the same "navigate",
// "document", "same-origin" for both and no "sec-fetch-user"; so the page
// script sends the request for a clicked link itself.)
bool sentByOwnPageScript(const HttpRequest& request);
