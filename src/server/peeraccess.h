// Who may talk to the page server. A connection is served only when its peer
// is 127.0.0.1 and belongs to the user the program runs as; a request only when
// its "host" header names the server itself and its "sec-fetch-site" header,
// if any, says that the program's own browser sent it. Anything else is closed
// without an answer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include <wx/string.h>

class HttpRequest;

// An IPv4 endpoint: the address as its four bytes in network order, the port
// as a number.
struct TcpEndpoint {
  uint8_t address[4] = {0, 0, 0, 0};
  uint16_t port = 0;
};

// True for exactly 127.0.0.1.
bool isLoopbackPeer(const uint8_t address[4]);

// The uid that owns the socket whose local end is `local` and remote end is
// `remote`, read from the text of /proc/net/tcp (IPv4 rows) or /proc/net/tcp6
// (the same endpoints as IPv4-mapped addresses); -1 when no row matches.
long socketOwnerInTable(const std::string& table, bool ipv6Table, const TcpEndpoint& local,
                        const TcpEndpoint& remote);

// The uid that owns the peer's end of an accepted connection: the row of the
// system's socket tables whose local end is the peer and whose remote end is
// the server; -1 when there is none (the peer left, or the tables cannot be read).
long peerSocketOwner(const TcpEndpoint& peer, const TcpEndpoint& server);

// True when the peer's end of the connection is owned by `uid`.
bool peerBelongsToUser(const TcpEndpoint& peer, const TcpEndpoint& server, uid_t uid);

// Both ends of the accepted socket `fd`; false when the system cannot tell.
bool socketEndpoints(int fd, TcpEndpoint& local, TcpEndpoint& peer);

// A "host" value passes when it is "localhost:PORT" or "127.0.0.1:PORT" with
// the server's own port (letter case of the name aside).
bool isAllowedHost(const wxString& host, uint16_t serverPort);
// A "sec-fetch-site" value passes when it is "same-origin" or "none".
bool isAllowedFetchSite(const wxString& fetchSite);
// Both header rules for one request; a header that is absent passes.
bool requestFromOwnBrowser(const HttpRequest& request, uint16_t serverPort);
