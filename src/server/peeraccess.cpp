#include "server/peeraccess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "server/httprequest.h"
#include "server/httptext.h"

namespace {

// An address as the socket tables print it: each 32-bit word of the address,
// as it lies in memory, in "%08X".
std::string tableAddress(const uint8_t* bytes, size_t count) {
  std::string out;
  char word[9];
  for (size_t i = 0; i < count; i += 4) {
    uint32_t value;
    memcpy(&value, bytes + i, 4);
    snprintf(word, sizeof word, "%08X", value);
    out += word;
  }
  return out;
}

std::string tableEndpoint(const TcpEndpoint& endpoint, bool ipv6) {
  uint8_t bytes[16] = {0};
  size_t count = 4;
  if (ipv6) {  // ::ffff:a.b.c.d
    bytes[10] = bytes[11] = 0xff;
    memcpy(bytes + 12, endpoint.address, 4);
    count = 16;
  } else {
    memcpy(bytes, endpoint.address, 4);
  }
  char port[6];
  snprintf(port, sizeof port, "%04X", endpoint.port);
  return tableAddress(bytes, count) + ":" + port;
}

std::string readWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool isLoopbackPeer(const uint8_t address[4]) {
  return address[0] == 127 && address[1] == 0 && address[2] == 0 && address[3] == 1;
}

long socketOwnerInTable(const std::string& table, bool ipv6Table, const TcpEndpoint& local,
                        const TcpEndpoint& remote) {
  const std::string wantLocal = tableEndpoint(local, ipv6Table);
  const std::string wantRemote = tableEndpoint(remote, ipv6Table);
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // the column titles
  while (std::getline(lines, line)) {
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
    std::istringstream fields(line);
    std::string slot, localText, remoteText, state, queues, timer, retransmits;
    long uid = -1;
    if (!(fields >> slot >> localText >> remoteText >> state >> queues >> timer >> retransmits >> uid))
      continue;
    if (localText == wantLocal && remoteText == wantRemote) return uid;
  }
  return -1;
}

long peerSocketOwner(const TcpEndpoint& peer, const TcpEndpoint& server) {
  long uid = socketOwnerInTable(readWholeFile("/proc/net/tcp"), false, peer, server);
  if (uid < 0) uid = socketOwnerInTable(readWholeFile("/proc/net/tcp6"), true, peer, server);
  return uid;
}

bool peerBelongsToUser(const TcpEndpoint& peer, const TcpEndpoint& server, uid_t uid) {
  return peerSocketOwner(peer, server) == long(uid);
}

bool socketEndpoints(int fd, TcpEndpoint& local, TcpEndpoint& peer) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
    return false;
  memcpy(local.address, &address.sin_addr, 4);
  local.port = ntohs(address.sin_port);
  size = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
    return false;
  memcpy(peer.address, &address.sin_addr, 4);
  peer.port = ntohs(address.sin_port);
  return true;
}

bool isAllowedHost(const wxString& host, uint16_t serverPort) {
  const wxString name = asciiLower(host);
  wxString port;
  if (!name.StartsWith(wxS("localhost:"), &port) && !name.StartsWith(wxS("127.0.0.1:"), &port)) return false;
  return port == wxString(std::to_wstring(serverPort));
}

bool isAllowedFetchSite(const wxString& fetchSite) {
  return fetchSite == "same-origin" || fetchSite == "none";
}

bool requestFromOwnBrowser(const HttpRequest& request, uint16_t serverPort) {
  // A header that is present but empty is checked like any other value: only
  // a client that sends no such header at all skips the rule.
  if (request.headers.count("host") && !isAllowedHost(request.header("host"), serverPort)) return false;
  if (request.headers.count("sec-fetch-site") && !isAllowedFetchSite(request.header("sec-fetch-site")))
    return false;
  return true;
}
