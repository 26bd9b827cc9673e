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

// Rows as the kernel prints them on a little-endian machine: the client end
// 127.0.0.1:40000 (0x9C40) of a connection to 127.0.0.1:20001 (0x4E21) owned
// by uid 1000, the server's end of it owned by uid 0, a listener and a
// TIME_WAIT row (uid 0) of an older client on another port.
const char tcpTable[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:4E21 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 2076 1 0 100 "
    "0 0 10 0\n"
    "   1: 0100007F:4E21 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 2080 1 0 20 "
    "4 30 10 -1\n"
    "   2: 0100007F:9C40 0100007F:4E21 01 00000000:00000000 00:00000000 00000000  1000        0 2079 1 0 20 "
    "4 30 10 -1\n"
    "   3: 0100007F:9C41 0100007F:4E21 06 00000000:00000000 03:00000DAD 00000000     0        0 0 3 0\n";

const char tcp6Table[] =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue "
    "tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:9C42 0000000000000000FFFF00000100007F:4E21 01 00000000:00000000 "
    "00:00000000 00000000  1001        0 3001 1 0 20 4 30 10 -1\n";

TEST(PeerAccess, OwnerOfThePeersEndInTheSocketTable) {
  if (htonl(1) == 1) GTEST_SKIP() << "the fixture rows are those of a little-endian machine";
  const TcpEndpoint server = endpoint(127, 0, 0, 1, 20001);
  EXPECT_EQ(socketOwnerInTable(tcpTable, false, endpoint(127, 0, 0, 1, 40000), server), 1000);
  // The server's own end has the ends the other way round and is not taken.
  EXPECT_EQ(socketOwnerInTable(tcpTable, false, server, endpoint(127, 0, 0, 1, 40000)), 0);
  EXPECT_EQ(socketOwnerInTable(tcpTable, false, endpoint(127, 0, 0, 1, 40001), server), 0);
  EXPECT_EQ(socketOwnerInTable(tcpTable, false, endpoint(127, 0, 0, 1, 40002), server), -1);
  EXPECT_EQ(socketOwnerInTable(tcpTable, false, endpoint(127, 0, 0, 2, 40000), server), -1);
  EXPECT_EQ(socketOwnerInTable(tcp6Table, true, endpoint(127, 0, 0, 1, 40002), server), 1001);
  EXPECT_EQ(socketOwnerInTable("", false, endpoint(127, 0, 0, 1, 40000), server), -1);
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
