#include "server/peeraccess.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/pagetoken.h"
#include "server/httprequest.h"
#include "server/httptext.h"

namespace {

// Whether an address of a diagnostics answer is the IPv4 address: as it is
// (an IPv4 socket) or IPv4-mapped (an IPv6 socket).
bool sameAddress(uint8_t family, const __be32 words[4], const uint8_t address[4]) {
  uint32_t want;
  memcpy(&want, address, 4);
  if (family == AF_INET) return words[0] == want;
  return family == AF_INET6 && words[0] == 0 && words[1] == 0 && words[2] == htonl(0xffff) &&
         words[3] == want;
}

// Whether the socket of a diagnostics answer still belongs to a process, so
// that its uid is its owner's: a connected socket (the peer may have shut
// its sending half) with an inode. A socket its process has closed (an
// orphan finishing its close) has inode 0, and once it has reached
// FIN_WAIT2 or TIME_WAIT the kernel reports uid 0 for it, which would pass
// for root's.
bool namesAnOwner(const inet_diag_msg& found) {
  const bool connected = found.idiag_state == TCP_ESTABLISHED || found.idiag_state == TCP_FIN_WAIT1 ||
                         found.idiag_state == TCP_FIN_WAIT2;
  return connected && found.idiag_inode != 0;
}

}  // namespace

bool isLoopbackPeer(const uint8_t address[4]) {
  return address[0] == 127 && address[1] == 0 && address[2] == 0 && address[3] == 1;
}

long socketOwner(const TcpEndpoint& local, const TcpEndpoint& remote) {
  int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -1;
  // The kernel answers while it takes the request; the time-out only makes
  // sure that a kernel that does not answer never holds the caller.
  const timeval wait{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // A request without NLM_F_DUMP looks up one socket by its four values.
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.header.nlmsg_seq = 1;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  message.request.id.idiag_sport = htons(local.port);
  message.request.id.idiag_dport = htons(remote.port);
  memcpy(&message.request.id.idiag_src[0], local.address, 4);
  memcpy(&message.request.id.idiag_dst[0], remote.address, 4);
  message.request.id.idiag_if = 0;
  message.request.id.idiag_cookie[0] = message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  long uid = -1;
  if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      ssize_t(sizeof message)) {
    alignas(nlmsghdr) char answer[4096];
    ssize_t n = recv(fd, answer, sizeof answer, 0);
    for (auto* h = reinterpret_cast<nlmsghdr*>(answer); n > 0 && NLMSG_OK(h, size_t(n));
         h = NLMSG_NEXT(h, n)) {
      if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) break;
      const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
      // Where no connected socket has these ends the lookup may give a
      // listener on the local port instead: only the exact two ends count.
      if (found->id.idiag_sport == htons(local.port) && found->id.idiag_dport == htons(remote.port) &&
          sameAddress(found->idiag_family, found->id.idiag_src, local.address) &&
          sameAddress(found->idiag_family, found->id.idiag_dst, remote.address) && namesAnOwner(*found))
        uid = long(found->idiag_uid);
      break;  // one socket was asked for; an error answer ends here too
    }
  }
  close(fd);
  return uid;
}

long peerSocketOwner(const TcpEndpoint& peer, const TcpEndpoint& server) { return socketOwner(peer, server); }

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

bool isAllowedHost(std::string_view host, uint16_t serverPort) {
  const std::string name = asciiLower(host);
  std::string_view port = name;
  if (port.starts_with("localhost:"))
    port.remove_prefix(10);
  else if (port.starts_with("127.0.0.1:"))
    port.remove_prefix(10);
  else
    return false;
  return port == std::to_string(serverPort);
}

bool isAllowedFetchSite(std::string_view fetchSite) {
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

bool sentByOwnPageScript(const HttpRequest& request) {
  return isPageScriptToken(request.header(kPageTokenHeaderLower));
}
