#include "core/socketserver.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/mythread.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

int openDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// A plain socket bound to addr:port (listening when asked); -1 when the bind fails.
int rawBound(const char* addr, uint16_t port, bool listening) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, addr, &a.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (listening && listen(fd, 4) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint16_t boundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A connected plain client socket, or -1.
int rawConnect(const char* addr, uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, addr, &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool inRandomRange(uint16_t p) { return p >= 20000 && p <= 21999 && p % 1000 != 0; }

// Polls the non-blocking listener for up to five seconds.
std::unique_ptr<SocketClient> acceptWithin(SocketServer& server) {
  auto start = Clock::now();
  while (msSince(start) < 60000) {  // a loaded machine can take long to start the peer
    if (SocketClient* c = server.accept()) return std::unique_ptr<SocketClient>(c);
    if (server.isHardError()) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return nullptr;
}

// A listening server with one accepted connection from a plain client socket.
struct Connected {
  SocketServer server{0, false};
  int peer = -1;
  std::unique_ptr<SocketClient> client;
  Connected() {
    if (!server.listen()) return;
    peer = rawConnect("127.0.0.1", server.port());
    client = acceptWithin(server);
  }
  ~Connected() {
    if (peer >= 0) ::close(peer);
  }
};

// Runs a python3 peer script with the port as its argument; the caller reads its output.
FILE* startPython(const char* script, uint16_t port) {
  std::string cmd = "python3 -c \"" + std::string(script) + "\" " + std::to_string(port);
  return popen(cmd.c_str(), "r");
}

std::string readAll(FILE* f) {
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

}  // namespace

TEST(Socket, PortChoice) {
  // A free configured port is used as it is.
  int probe = rawBound("127.0.0.1", 0, false);
  uint16_t freePort = boundPort(probe);
  ::close(probe);
  {
    SocketServer s(freePort, true);
    EXPECT_EQ(s.state(), socketOk);
    EXPECT_EQ(s.port(), freePort);
  }
  // Port 0 always draws a random port.
  for (int i = 0; i < 5; ++i) {
    SocketServer s(0, false);
    EXPECT_EQ(s.state(), socketOk);
    EXPECT_TRUE(inRandomRange(s.port())) << s.port();
  }
  // A busy configured port gives way to a random one, or fails with noRetry.
  int busy = rawBound("127.0.0.1", 0, true);
  uint16_t busyPort = boundPort(busy);
  int before = openDescriptors();
  {
    SocketServer s(busyPort, false);
    EXPECT_EQ(s.state(), socketOk);
    EXPECT_TRUE(inRandomRange(s.port())) << s.port();
    EXPECT_EQ(openDescriptors(), before + 1);  // the failed attempt's socket was closed
  }
  {
    SocketServer s(busyPort, true);
    EXPECT_EQ(s.state(), socketFailed);
    EXPECT_FALSE(s.listen());
  }
  EXPECT_EQ(openDescriptors(), before);
  ::close(busy);
}

// With every port of the random range taken, the constructor must end after a
// bounded number of attempts, holding one socket at most and leaking none.
// Runs in a child with its own network namespace so that no other program
// on the machine loses those ports meanwhile.
TEST(Socket, BindThatKeepsFailingEndsAndLeaksNothing) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) _exit(77);
    int ctl = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr{};
    std::strcpy(ifr.ifr_name, "lo");
    ioctl(ctl, SIOCGIFFLAGS, &ifr);
    ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (ioctl(ctl, SIOCSIFFLAGS, &ifr) != 0) _exit(77);
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    std::vector<int> held;
    for (int p = 20000; p <= 21999; ++p) {
      int fd = rawBound("127.0.0.1", uint16_t(p), true);
      if (fd < 0) _exit(78);
      held.push_back(fd);
    }
    int before = openDescriptors();
    int code = 0;
    {
      SocketServer s(0, false);
      if (s.state() != socketFailed) code = 1;
      if (openDescriptors() > before + 1) code = 2;
      SocketServer t(21500, false);
      if (t.state() != socketFailed) code = 3;
    }
    if (openDescriptors() != before) code = 4;
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no user and network namespaces here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Socket, ListenerTakesOnlyLoopbackConnectionsAndNeverBlocks) {
  SocketServer server(0, false);
  ASSERT_TRUE(server.listen());
  auto start = Clock::now();
  EXPECT_EQ(server.accept(), nullptr);  // nothing pending: at once, not a hard error
  EXPECT_LT(msSince(start), 100);
  EXPECT_EQ(server.state(), socketFailed);
  EXPECT_FALSE(server.isHardError());
  // 127.0.0.2 is a loopback address too, but not the one the server is bound to.
  EXPECT_EQ(rawConnect("127.0.0.2", server.port()), -1);
  int peer = rawConnect("127.0.0.1", server.port());
  ASSERT_GE(peer, 0);
  auto client = acceptWithin(server);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(server.state(), socketOk);
  uint8_t addr[4];
  uint16_t port;
  client->getPeer(addr, port);
  const uint8_t loopback[4] = {0x7F, 0x00, 0x00, 0x01};
  EXPECT_EQ(std::memcmp(addr, loopback, 4), 0);
  sockaddr_in local{};
  socklen_t len = sizeof local;
  getsockname(peer, reinterpret_cast<sockaddr*>(&local), &len);
  EXPECT_EQ(port, local.sin_port);  // network byte order, as stored
  ::close(peer);
}

// A real client: python3 connects, sends, and prints its own port and what it
// got back; the peer address and the answer must match.
TEST(Socket, ExchangeWithAPythonClient) {
  SocketServer server(0, false);
  ASSERT_TRUE(server.listen());
  FILE* py = startPython(
      "import socket,sys\n"
      "s=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
      "print(s.getsockname()[1],flush=True)\n"
      "s.sendall(b'hello')\n"
      "d=b''\n"
      "while len(d)<5:\n"
      "  c=s.recv(5-len(d))\n"
      "  if not c: break\n"
      "  d+=c\n"
      "print(d.decode())\n",
      server.port());
  ASSERT_NE(py, nullptr);
  auto client = acceptWithin(server);
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->setTimeouts(3000));
  char got[6] = {};
  EXPECT_EQ(client->receiveAll(got, 5), 5u);
  EXPECT_EQ(client->state(), socketOk);
  EXPECT_STREQ(got, "hello");
  EXPECT_EQ(client->sendAll("world", 5), 5u);
  EXPECT_EQ(client->state(), socketOk);
  std::string out = readAll(py);
  EXPECT_EQ(pclose(py), 0);
  uint8_t addr[4];
  uint16_t port;
  client->getPeer(addr, port);
  EXPECT_EQ(out, std::to_string(ntohs(port)) + "\nworld\n");
  // The client has gone: the next receive sees the close.
  EXPECT_EQ(client->readByte(), 0);
  EXPECT_EQ(client->state(), socketClosed);
}

// The peer reads a little and closes while a large answer is being sent: the
// send ends with "peer closed" and the process lives on (no SIGPIPE).
TEST(Socket, PeerClosingMidSendEndsTheSend) {
  SocketServer server(0, false);
  ASSERT_TRUE(server.listen());
  FILE* py = startPython(
      "import socket,sys\n"
      "s=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
      "s.recv(10)\n"
      "s.close()\n",
      server.port());
  ASSERT_NE(py, nullptr);
  auto client = acceptWithin(server);
  ASSERT_NE(client, nullptr);
  client->setTimeouts(5000);
  std::vector<char> big(32 << 20, 'x');
  size_t sent = client->sendAll(big.data(), big.size());
  EXPECT_LT(sent, big.size());
  EXPECT_EQ(client->state(), socketClosed);
  readAll(py);
  EXPECT_EQ(pclose(py), 0);
  // Sending again after the reset still only reports it.
  client->sendAll("x", 1);
  EXPECT_NE(client->state(), socketOk);
}

TEST(Socket, ReceiveEndsOnCloseTimeOutOrEmptyQueue) {
  {  // 4 bytes of 10, then the peer closes
    Connected c;
    ASSERT_NE(c.client, nullptr);
    ASSERT_EQ(::send(c.peer, "abcd", 4, 0), 4);
    ::close(c.peer);
    c.peer = -1;
    char buf[10];
    EXPECT_EQ(c.client->receiveAll(buf, 10), 4u);
    EXPECT_EQ(c.client->state(), socketClosed);
  }
  {  // a silent peer with a time-out
    Connected c;
    ASSERT_NE(c.client, nullptr);
    ASSERT_TRUE(c.client->setTimeouts(150));
    char buf[10];
    auto start = Clock::now();
    EXPECT_EQ(c.client->receiveAll(buf, 10), 0u);
    EXPECT_EQ(c.client->state(), socketWouldBlock);
    EXPECT_GE(msSince(start), 120);
    unsigned char b;
    EXPECT_FALSE(c.client->receivePeek(b));
    EXPECT_EQ(c.client->state(), socketWouldBlock);
  }
  {  // non-blocking: an empty queue ends at once
    Connected c;
    ASSERT_NE(c.client, nullptr);
    ASSERT_TRUE(c.client->setNonBlocking(true));
    auto start = Clock::now();
    EXPECT_EQ(c.client->readByte(), 0);
    EXPECT_EQ(c.client->state(), socketWouldBlock);
    EXPECT_LT(msSince(start), 100);
    ASSERT_TRUE(c.client->setNonBlocking(false));
    ASSERT_EQ(::send(c.peer, "Z", 1, 0), 1);
    EXPECT_EQ(c.client->readByte(), 'Z');
  }
}

TEST(Socket, PeekLeavesTheByteForTheNextReceive) {
  Connected c;
  ASSERT_NE(c.client, nullptr);
  c.client->setTimeouts(2000);
  ASSERT_EQ(::send(c.peer, "GE", 2, 0), 2);
  unsigned char b = 0;
  EXPECT_TRUE(c.client->receivePeek(b));
  EXPECT_EQ(b, 'G');
  EXPECT_TRUE(c.client->receivePeek(b));
  char two[2];
  EXPECT_EQ(c.client->receiveAll(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "GE");
  ::close(c.peer);
  c.peer = -1;
  EXPECT_FALSE(c.client->receivePeek(b));
  EXPECT_EQ(c.client->state(), socketClosed);
}

TEST(Socket, CloseIsFinalAndIdempotent) {
  Connected c;
  ASSERT_NE(c.client, nullptr);
  c.client->close();
  EXPECT_EQ(c.client->handle(), -1);
  c.client->close();
  char b;
  EXPECT_EQ(c.client->receiveAll(&b, 1), 0u);
  EXPECT_EQ(c.client->state(), socketFailed);
  // The peer sees the end of the stream.
  EXPECT_EQ(::recv(c.peer, &b, 1, 0), 0);
  SocketClient::closeAndDelete(c.client.release());
}

namespace {

// A connection-like thread: waits in receives and checks for a stop between them.
class Reader : public MyThread {
 public:
  Reader(SocketClient& s, int timeoutMs) : MyThread(0x8000, false), socket_(s), timeoutMs_(timeoutMs) {}
  ~Reader() override { endThread(); }
  std::atomic<int> lastState{-1};

 protected:
  int Entry() override {
    socket_.setTimeouts(timeoutMs_);
    unsigned char b;
    while (!testDestroy()) {
      if (!socket_.receivePeek(b) && socket_.state() != socketWouldBlock) {
        lastState = socket_.state();
        return 1;
      }
    }
    return 0;
  }

 private:
  SocketClient& socket_;
  int timeoutMs_;
};

}  // namespace

TEST(Socket, StopEndsAThreadWaitingInAReceive) {
  {  // receives with the page server's 100 ms idle time-out
    Connected c;
    ASSERT_NE(c.client, nullptr);
    Reader r(*c.client, 100);
    ASSERT_TRUE(r.run());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    auto start = Clock::now();
    EXPECT_EQ(r.stop(), 0);
    EXPECT_LT(msSince(start), 500);
  }
  {  // a receive without a time-out: shutting the socket down wakes it at once
    Connected c;
    ASSERT_NE(c.client, nullptr);
    Reader r(*c.client, 0);
    ASSERT_TRUE(r.run());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = Clock::now();
    r.requestStop();
    c.client->shutdownBoth();
    EXPECT_EQ(r.stop(), 1);
    EXPECT_LT(msSince(start), 500);
    EXPECT_EQ(r.lastState, socketClosed);
  }
}

TEST(Socket, FormatPortAndStartup) {
  char buf[10];
  formatPort(buf, 65535);
  EXPECT_STREQ(buf, "65535");
  formatPort(buf, 0);
  EXPECT_STREQ(buf, "0");
  EXPECT_TRUE(socketStartup());
  EXPECT_TRUE(socketStartup());
  socketCleanup();
}
