#include "server/peeraccess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "server/httprequest.h"

namespace {

TcpEndpoint endpoint(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  TcpEndpoint e;
  e.address[0] = a;
  e.address[1] = b;
  e.address[2] = c;
  e.address[3] = d;
  e.port = port;
  return e;
}

// A socket listening on 127.0.0.1 at a port the system picks.
int loopbackListener(sockaddr_in& address) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  address = sockaddr_in{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(listener);
    return -1;
  }
  return listener;
}

// The kernel is asked for one socket by its two ends, and only a socket with
// exactly those ends counts: ends that name no connection give none, also
// where the lookup would fall back on the listener of the port. A client's
// IPv6 socket connected to the IPv4-mapped address is found as well.
TEST(PeerAccess, OwnerOfTheOneSocketWithBothEnds) {
  sockaddr_in address;
  int listener = loopbackListener(address);
  ASSERT_GE(listener, 0);
  const uint16_t port = ntohs(address.sin_port);
  int client = socket(AF_INET6, SOCK_STREAM, 0);
  if (client < 0) GTEST_SKIP() << "no IPv6 sockets here";
  sockaddr_in6 mapped{};
  mapped.sin6_family = AF_INET6;
  mapped.sin6_port = htons(port);
  ASSERT_EQ(inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr), 1);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&mapped), sizeof mapped), 0);
  int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  TcpEndpoint server, peer;
  ASSERT_TRUE(socketEndpoints(accepted, server, peer));
  EXPECT_EQ(peerSocketOwner(peer, server), long(geteuid()));
  // Another client port, another server address: no such connection.
  EXPECT_EQ(socketOwner(endpoint(127, 0, 0, 1, uint16_t(peer.port ^ 1)), server), -1);
  EXPECT_EQ(socketOwner(peer, endpoint(127, 0, 0, 2, server.port)), -1);
  // The listener's own port as the local end of a connection that does not exist.
  EXPECT_EQ(socketOwner(endpoint(127, 0, 0, 1, port), endpoint(127, 0, 0, 1, 9)), -1);
  close(client);
  close(accepted);
  close(listener);
}

// A real loopback connection of this process is found as this user's.
TEST(PeerAccess, OwnConnectionBelongsToThisUser) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), size), 0);
  int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  TcpEndpoint local, peer;
  ASSERT_TRUE(socketEndpoints(accepted, local, peer));
  EXPECT_TRUE(isLoopbackPeer(peer.address));
  EXPECT_EQ(local.port, ntohs(address.sin_port));
  EXPECT_EQ(peerSocketOwner(peer, local), long(geteuid()));
  EXPECT_TRUE(peerBelongsToUser(peer, local, geteuid()));
  EXPECT_FALSE(peerBelongsToUser(peer, local, geteuid() + 1));
  close(client);
  close(accepted);
  close(listener);
}

// Only a socket its process still holds names an owner. One the peer has
// only half shut (it sends no more) is still the peer's; once the peer
// closes it, the socket is an orphan finishing its close (FIN_WAIT2, then
// TIME_WAIT when the server's end closes too), which the kernel reports as
// uid 0 with no inode: no owner at all, never root.
TEST(PeerAccess, ASocketItsProcessClosedNamesNoOwner) {
  sockaddr_in address;
  int listener = loopbackListener(address);
  ASSERT_GE(listener, 0);
  int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  TcpEndpoint server, peer;
  ASSERT_TRUE(socketEndpoints(accepted, server, peer));
  ASSERT_EQ(send(client, "GET / HTTP/1.0\r\n\r\n", 18, 0), 18);
  ASSERT_EQ(shutdown(client, SHUT_WR), 0);
  EXPECT_EQ(peerSocketOwner(peer, server), long(geteuid())) << "half shut, still held";
  close(client);
  EXPECT_EQ(peerSocketOwner(peer, server), -1) << "closed by its process";
  EXPECT_FALSE(peerBelongsToUser(peer, server, 0));
  close(accepted);
  EXPECT_EQ(peerSocketOwner(peer, server), -1) << "closed at both ends";
  close(listener);
}

TEST(PeerAccess, OriginHeaders) {
  struct Case {
    const char* host;  // nullptr: no header
    const char* fetchSite;
    bool allowed;
  } cases[] = {
      {nullptr, nullptr, true},
      {"localhost:20001", nullptr, true},
      {"127.0.0.1:20001", "none", true},
      {"LocalHost:20001", "same-origin", true},
      {"localhost:20002", nullptr, false},
      {"localhost", nullptr, false},
      {"evil.example:20001", nullptr, false},
      {"localhost:20001.evil.example", nullptr, false},
      {"", nullptr, false},
      {nullptr, "cross-site", false},
      {nullptr, "same-site", false},
      {nullptr, "", false},
      {"localhost:20001", "cross-site", false},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    if (c.host) request.headers["host"] = c.host;
    if (c.fetchSite) request.headers["sec-fetch-site"] = c.fetchSite;
    EXPECT_EQ(requestFromOwnBrowser(request, 20001), c.allowed)
        << (c.host ? c.host : "(no host)") << " / " << (c.fetchSite ? c.fetchSite : "(no sec-fetch-site)");
  }
  const uint8_t other[4] = {127, 0, 0, 2};
  EXPECT_FALSE(isLoopbackPeer(other));
}

}  // namespace
