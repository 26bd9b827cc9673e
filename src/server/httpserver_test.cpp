// The page server on a real loopback port, with curl and raw sockets as peers.
#include "server/httpserver.h"
#include "core/scopedglobal.h"
#include "server/httpconnection.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <memory>
#include <thread>
#include <vector>

#include "core/urlutil.h"
#include "store/docmanager.h"
#include "testsupport/handler.h"
#include "testsupport/process.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point start) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Owns a running server and shuts it down in the order exit uses.
struct RunningServer {
  // Returns once the accept thread listens (it starts listening on its own
  // thread, so a connection made at once could be refused).
  explicit RunningServer(int port = freeSystemPort()) : server(new HttpServer(port)) {
    server->run();
    auto start = Clock::now();
    int probe;
    while ((probe = connectLoopback(server->port())) < 0 && msSince(start) < 2000)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (probe >= 0) close(probe);
    waitForConnections(0);  // the probe's connection has ended
  }
  ~RunningServer() {
    server->stopConnections();
    server->stop();
    delete server;
  }
  std::string url(const std::string& path) const {
    return "http://localhost:" + std::to_string(port()) + path;
  }
  uint16_t port() const { return server->port(); }
  // Waits until the server lists `n` connections (false after `timeoutMs`;
  // hundreds of connection threads take long to start in a sanitizer build).
  bool waitForConnections(size_t n, long timeoutMs = 5000) const {
    auto start = Clock::now();
    while (server->connectionCount() != n)
      if (msSince(start) > timeoutMs)
        return false;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  }
  // The server sets the program's port and address; they come back as they were.
  ScopedGlobal<uint16_t> portSwap{httpPort, httpPort};
  ScopedGlobal<wxString> addressSwap{serverBaseUrl, serverBaseUrl};
  HttpServer* server;
};

std::string curl(const std::vector<std::string>& arguments) {
  return runCommand(std::vector<std::string>{"curl", "-s", "-m", "5"} + arguments).out;
}

bool isRandomPort(uint16_t port) { return port >= 20000 && port <= 21999 && port % 1000 != 0; }

TEST(HttpServer, PortFromTheSettingOrRandom) {
  uint16_t freePort;
  {
    RunningServer probe(0);
    EXPECT_TRUE(isRandomPort(probe.port())) << probe.port();
    EXPECT_EQ(httpPort, probe.port());
    EXPECT_EQ(serverBaseUrl, wxString::Format("http://localhost:%hu/", probe.port()));
    freePort = probe.port();
  }
  RunningServer wanted(freePort);
  EXPECT_EQ(wanted.port(), freePort);
  RunningServer taken(freePort);  // busy now: a random one instead
  EXPECT_NE(taken.port(), freePort);
  EXPECT_TRUE(isRandomPort(taken.port())) << taken.port();
  EXPECT_TRUE(taken.server->isBound());
}

TEST(HttpServer, AnswersByKindAndMethod) {
  RunningServer s;
  struct Case {
    const char* arguments;  // after the URL
    const char* path;
    const char* expected;  // status code and body
  } cases[] = {
      {"", "/sys/x", "404 <!DOCTYPE html>\r\n<html><body>\r\nNot found</body></html>"},
      {"", "/nothing", "404 <!DOCTYPE html>\r\n<html><body>\r\nNot found</body></html>"},
      {"", "/Doc/1/1/1", "404 "},
      {"", "/doc/1/2", "404 "},
      {"", "/doc/1/2/3/4", "404 "},
      {"", "/doc/1/x/3", "404 "},
      {"", "/doc/99/1/1", "404 "},
      {"-d a=1", "/doc/1/1/1", "200 ERROR"},
      {"-I", "/doc/1/1/1", "404 "},
      {"-X DELETE", "/doc/1/1/1", "404 "},
      {"", "/app/alive?dbid=1", "200 OK"},
      {"-I", "/app/alive", "404 "},
  };
  for (const auto& c : cases) {
    std::string out = curl(words(c.arguments) + std::vector<std::string>{"-w", "%{http_code} ", "-o",
                                                                         "/dev/null", s.url(c.path)}) +
                      (std::string(c.arguments) == "-I"
                           ? ""
                           : curl(words(c.arguments) + std::vector<std::string>{s.url(c.path)}));
    EXPECT_EQ(out.substr(0, strlen(c.expected)), c.expected) << c.arguments << " " << c.path;
  }
  // The answer's header block: HTTP/1.0, sorted lower-case names, no
  // cache-control on "404 Not Found", "connection" echoed or "close".
  std::string head = curl({"-i", "-H", "Connection: keep-alive", s.url("/sys/")});
  EXPECT_EQ(head.substr(0, 24), "HTTP/1.0 404 Not Found\r\n");
  EXPECT_NE(head.find("connection: keep-alive\r\ncontent-length: 54\r\ncontent-type: text/html\r\ndate: "),
            std::string::npos)
      << head;
  EXPECT_NE(curl({"-i", s.url("/sys/")}).find("connection: close\r\n"), std::string::npos);
}

TEST(HttpServer, KeepAliveReusesOneConnection) {
  RunningServer s;
  CommandResult r = runCommand(
      {"curl", "-s", "-v", "-m", "5", "-H", "Connection: keep-alive", s.url("/sys/a"), s.url("/sys/b")});
  EXPECT_NE(r.err.find("Re-using existing connection"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.size(), 2 * 54u);
}

// Two requests back to back, stray bytes between them, then one that asks
// to close in odd letter case: all answered in order, then the server closes.
TEST(HttpServer, RequestCycleOnOneConnection) {
  RunningServer s;
  int fd = connectLoopback(s.port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(
      sendText(fd, std::string("GET /sys/1 HTTP/1.0\r\n\r\nGET /doc/1 HTTP/1.1\r\n\r\n\r\n \t\0\x01", 47) +
                       "GET /x HTTP/1.1\r\nConnection: ClOsE\r\n\r\n"));
  bool closed = false;
  std::string answers = receiveUntilQuiet(fd, 3000, &closed);
  EXPECT_TRUE(closed);
  size_t count = 0;
  for (size_t at = answers.find("HTTP/1.0 404"); at != std::string::npos;
       at = answers.find("HTTP/1.0 404", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << answers;
  EXPECT_NE(answers.find("connection: ClOsE"), std::string::npos);
  close(fd);
}

TEST(HttpServer, HalfRequestThenSilenceGetsNoAnswer) {
  RunningServer s;
  int fd = connectLoopback(s.port());
  ASSERT_TRUE(sendText(fd, "GET /sys/"));
  auto start = Clock::now();
  bool closed = false;
  EXPECT_EQ(receiveUntilQuiet(fd, 5000, &closed), "");
  EXPECT_TRUE(closed);
  // Each wait for the peer is bounded by 2000 ms; the request line may wait
  // once more after a timed-out token, never without end.
  EXPECT_GE(msSince(start), 1900);
  EXPECT_LT(msSince(start), 6000);
  close(fd);
}

// Within a request a peer may pause for longer than the idle time-out, at
// which the connection's socket wakes: the request is still read whole.
TEST(HttpServer, RequestWithPausesLongerThanTheIdleWaitIsAnswered) {
  RunningServer s;
  int fd = connectLoopback(s.port());
  ASSERT_GE(fd, 0);
  for (const char* piece : {"GET /sy", "s/x HTTP/1.0\r\nConn", "ection: close\r\n", "\r\n"}) {
    ASSERT_TRUE(sendText(fd, piece));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * HttpConnection::idleTimeoutMs));
  }
  bool closed = false;
  const std::string answer = receiveUntilQuiet(fd, 3000, &closed);
  EXPECT_EQ(answer.substr(0, 24), "HTTP/1.0 404 Not Found\r\n") << answer;
  EXPECT_TRUE(closed);
  close(fd);
}

// Peers that may not talk to the server get the connection closed without a byte.
TEST(HttpServer, RefusedPeersGetNoAnswer) {
  RunningServer s;
  const std::string url = s.url("/sys/");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"another loopback address", {"--interface", "127.0.0.2"}},
      {"a foreign host header", {"-H", "Host: evil.example:" + std::to_string(s.port())}},
      {"another port in the host header", {"-H", "Host: localhost:1"}},
      {"a cross-site request", {"-H", "Sec-Fetch-Site: cross-site"}},
  };
  for (const auto& c : cases) {
    CommandResult r = runCommand(std::vector<std::string>{"curl", "-s", "-i", "-m", "5"} + c.arguments +
                                 std::vector<std::string>{url});
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_TRUE(r.exitCode == 52 || r.exitCode == 56) << c.name << ": curl exit " << r.exitCode;
  }
  // The program's own browser: a top-level page and its same-origin loads.
  EXPECT_NE(
      curl({"-i", "-H", "Sec-Fetch-Site: none", "-H", "Host: 127.0.0.1:" + std::to_string(s.port()), url})
          .find("404 Not Found"),
      std::string::npos);
  EXPECT_NE(curl({"-i", "-H", "Sec-Fetch-Site: same-origin", url}).find("404 Not Found"), std::string::npos);
}

// Loopback is not "this user": a process of another account is refused.
TEST(HttpServer, ConnectionOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run curl as another user";
  if (!haveProgram("setpriv")) GTEST_SKIP() << "setpriv missing";
  RunningServer s;
  CommandResult other = runCommand({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "curl",
                                    "-s", "-i", "-m", "5", s.url("/sys/")});
  EXPECT_EQ(other.out, "");
  EXPECT_TRUE(other.exitCode == 52 || other.exitCode == 56) << other.exitCode << " " << other.err;
  EXPECT_NE(curl({"-i", s.url("/sys/")}).find("404 Not Found"), std::string::npos);
}

// The resident memory of this process, in KiB.
long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// A process of uid `uid` that connects to the port again and again, keeping
// the last `held` connections open and resetting the oldest for each new
// one, until it is killed. Forked from a process with threads, it calls
// nothing but system calls. Returns its pid once it runs as that user.
pid_t floodAsUser(uid_t uid, uint16_t port, int held) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid != 0) {
    close(ready[1]);
    char byte = 0;
    bool dropped = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!dropped && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    return pid;
  }
  close(ready[0]);
  if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0 || getuid() != uid) _exit(1);
  if (write(ready[1], "u", 1) != 1) _exit(1);
  close(ready[1]);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  int ring[1024];
  for (int& fd : ring) fd = -1;
  const linger reset{1, 0};  // closed by a reset: no port waits in TIME_WAIT
  for (int i = 0;; i = (i + 1) % held) {
    if (ring[i] >= 0) {
      setsockopt(ring[i], SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      close(ring[i]);
    }
    ring[i] = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (ring[i] >= 0) connect(ring[i], reinterpret_cast<sockaddr*>(&address), sizeof address);
    const timespec pause{0, 200 * 1000};  // about 5000 connections a second
    nanosleep(&pause, nullptr);
  }
}

// Samples of the server taken only between the owner's own requests. The
// owner's connection stays listed, and its thread alive, until that thread
// has seen the close, which on a loaded machine can outlast the owner's next
// request; once the owner has waited for the list to empty, whatever is
// listed is another user's.
class BetweenOwnRequests {
 public:
  BetweenOwnRequests(RunningServer& s, size_t (*threads)()) : s(s), threads(threads) {
    s.waitForConnections(0);
    sampler = std::thread([this] { run(); });
    baselineThreads = threads ? threads() : 0;
  }
  ~BetweenOwnRequests() { stop(); }
  void stop() {
    running = false;
    if (sampler.joinable()) sampler.join();
  }
  // Runs one request of the owner; then waits until its connection has left
  // the list and a sample was taken.
  template <class Ask>
  void ownerAsks(Ask ask) {
    asking = true;
    ++asks;
    ask();
    s.waitForConnections(0, 2000);
    // Its thread ends a moment after it left the list.
    for (const auto start = Clock::now(); threads && threads() > baselineThreads && msSince(start) < 2000;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long before = taken.load();
    asking = false;
    // One sample between every two requests of the owner.
    const auto start = Clock::now();
    while (taken.load() == before && msSince(start) < 1000) std::this_thread::yield();
  }
  size_t mostListed() const { return listed; }
  size_t mostThreads() const { return mostThreadCount; }
  long samples() const { return taken; }

 private:
  void run() {
    while (running) {
      const long before = asks.load();
      if (!asking) {
        const size_t n = s.server->connectionCount();
        const size_t t = threads ? threads() : 0;
        if (!asking && asks.load() == before) {
          listed = std::max(listed.load(), n);
          mostThreadCount = std::max(mostThreadCount.load(), t);
          ++taken;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  RunningServer& s;
  size_t (*threads)();
  size_t baselineThreads = 0;
  std::atomic<bool> running{true}, asking{false};
  std::atomic<long> asks{0}, taken{0};
  std::atomic<size_t> listed{0}, mostThreadCount{0};
  std::thread sampler;
};

// Another user's connections cost the owner nothing: while a process of uid
// nobody floods the server with connections, every request of the owner is
// answered, no connection of the other user is listed, and the server's
// memory stays where it was.
TEST(HttpServer, AnotherUsersFloodCostsTheOwnerNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the flood runs as uid 65534 (nobody)";
  RunningServer s;
  const long baseline = residentKiB();
  std::atomic<bool> flooding{true};
  std::atomic<long> mostResident{baseline};
  std::thread sampler([&] {
    while (flooding) {
      mostResident = std::max(mostResident.load(), residentKiB());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  BetweenOwnRequests between(s, nullptr);
  const pid_t flood = floodAsUser(65534, s.port(), 400);
  ASSERT_GT(flood, 0) << "the flood could not run as uid 65534";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  constexpr int asked = 24;
  int answered = 0;
  const auto start = Clock::now();
  for (int i = 0; i < asked; ++i)
    between.ownerAsks([&] {
      if (curl({"-i", s.url("/sys/")}).find("404 Not Found") != std::string::npos) ++answered;
    });
  const long seconds = msSince(start) / 1000;
  kill(flood, SIGKILL);
  waitpid(flood, nullptr, 0);
  between.stop();
  flooding = false;
  sampler.join();
  std::cout << "[ flood ] owner answered " << answered << " of " << asked << " in " << seconds
            << " s; resident " << baseline / 1024 << " MiB before, at most " << mostResident / 1024
            << " MiB during; at most " << between.mostListed()
            << " connections listed between the owner's requests (" << between.samples() << " samples)\n";
  EXPECT_EQ(answered, asked);
  EXPECT_GT(between.samples(), 0);
  EXPECT_EQ(between.mostListed(), 0u) << "the other user's connections took slots";
  EXPECT_LT(mostResident - baseline, 64 * 1024) << "KiB grown during the flood";
}

// Connections a flood of sendAndCloseAsUser makes at a time.
constexpr int floodBurst = 2000;

// A process of uid `uid` that, until it is killed, connects to the port,
// sends `request` and closes the socket at once, floodBurst times in a row
// and then again after a pause (counting the requests it sent in `sent`,
// memory shared with this process): when the server looks up the owner of
// one of the later sockets of a burst, that socket has often finished
// closing (TIME_WAIT). Returns its pid once it runs as that user. Forked from
// a process with threads, it calls nothing but system calls.
pid_t sendAndCloseAsUser(uid_t uid, uint16_t port, const std::string& request, std::atomic<long>* sent) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid != 0) {
    close(ready[1]);
    char byte = 0;
    bool dropped = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!dropped && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    return pid;
  }
  close(ready[0]);
  if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0 || getuid() != uid) _exit(1);
  if (write(ready[1], "u", 1) != 1) _exit(1);
  close(ready[1]);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  for (;;) {
    for (int i = 0; i < floodBurst; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      if (fd < 0) continue;
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()))
        sent->fetch_add(1);
      close(fd);
    }
    const timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

std::string receiveThrough(int fd, const std::string& ending, long timeoutMs);

// The threads of this process.
size_t threadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// How many connections wait in the queue of the listening socket on the
// port for the accept loop (a listener's receive queue in /proc/net/tcp).
long acceptQueue(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char local[16];
  snprintf(local, sizeof local, "0100007F:%04X", unsigned(port));
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, from, to, state, queues;
    fields >> slot >> from >> to >> state >> queues;
    if (from == local && state == "0A") return strtol(queues.c_str() + queues.find(':') + 1, nullptr, 16);
  }
  return -1;
}

// Waits until the accept queue of the listener on the port is empty; false
// after 5 s.
bool waitForEmptyAcceptQueue(uint16_t port) {
  const auto start = Clock::now();
  while (acceptQueue(port) != 0)
    if (msSince(start) > 5000)
      return false;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

// Run as root, the server once served another user who sent a request and
// closed the socket at once: by the owner look-up the socket had finished
// closing, and the kernel reports such a socket as uid 0, root's. The
// connections it let in made the accept loop slower, so that more sockets
// had closed by their look-up: over 10,000 uploads from uid nobody ran, with
// 179 threads and 2,300 connections queued. Now such requests run nothing;
// they take no slot and no thread, what they leave in the accept queue is
// taken off at once, and every question of the owner is answered within 2 s
// throughout.
TEST(HttpServer, RequestsOnSocketsAnotherUserClosedAtOnceRunNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the requests come from uid 65534 (nobody)";
  handlertest::HandlerWorld world;
  RunningServer s;
  const int32_t objects = [&] {
    DocumentStoreGuard lock;
    return world.doc1.lastNodeId;
  }();
  auto* sent = static_cast<std::atomic<long>*>(
      mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(sent, MAP_FAILED);
  new (sent) std::atomic<long>(0);
  const size_t threadsBefore = threadCount();
  std::atomic<bool> flooding{true};
  std::atomic<long> mostQueued{0};
  std::thread sampler([&] {
    while (flooding) {
      mostQueued = std::max(mostQueued.load(), acceptQueue(s.port()));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  BetweenOwnRequests between(s, threadCount);
  const pid_t flood = sendAndCloseAsUser(65534, s.port(),
                                         "POST /file/1/0/x.png HTTP/1.0\r\nContent-Length: 1\r\n\r\nx", sent);
  ASSERT_GT(flood, 0) << "the requests could not come from uid 65534";
  const auto start = Clock::now();
  while (sent->load() < 200 && msSince(start) < 20000)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int asked = 0, unanswered = 0;
  long slowest = 0;
  for (const auto asking = Clock::now(); msSince(asking) < 3000; ++asked) {
    between.ownerAsks([&] {
      const auto t = Clock::now();
      const int fd = connectLoopback(s.port());
      sendText(fd, "GET /sys/ HTTP/1.0\r\n\r\n");
      if (receiveThrough(fd, "Not found</body></html>", 2000).find("404 Not Found") == std::string::npos)
        ++unanswered;
      close(fd);
      slowest = std::max(slowest, msSince(t));
    });
  }
  kill(flood, SIGKILL);
  waitpid(flood, nullptr, 0);
  between.stop();
  flooding = false;
  sampler.join();
  // What the flood left in the accept queue is taken off at once.
  const bool drained = waitForEmptyAcceptQueue(s.port());
  const long requests = sent->load();
  munmap(sent, sizeof(std::atomic<long>));
  std::cout << "[ flood ] " << requests << " requests sent and closed; the owner asked " << asked
            << " times, " << unanswered << " unanswered, slowest " << slowest
            << " ms; between the owner's requests at most " << between.mostListed()
            << " connections listed and " << between.mostThreads() << " threads (" << threadsBefore
            << " before, " << between.samples() << " samples); " << mostQueued << " queued\n";
  EXPECT_GT(requests, 200) << "the flood did not run";
  EXPECT_EQ(unanswered, 0);
  EXPECT_LE(slowest, 2000);
  {
    DocumentStoreGuard lock;
    EXPECT_EQ(world.doc1.lastNodeId, objects) << "an upload of the other user ran";
  }
  EXPECT_GT(between.samples(), 0);
  EXPECT_EQ(between.mostListed(), 0u) << "the other user's connections took slots";
  // The two sampling threads alone: the other user's connections get no thread.
  EXPECT_LE(between.mostThreads(), threadsBefore + 2) << "the other user's connections took threads";
  EXPECT_TRUE(drained) << "connections stayed in the accept queue after the flood";
}

// Each connection is served by a thread started ahead of it, which waited
// for it; the one waiting for the next connection ends with the server, as
// do the connections' own.
TEST(HttpServer, EndsEveryThreadItStarted) {
  // A thread started and joined first, so that what a runtime starts with
  // the first thread of the process (a sanitizer's own) is counted.
  std::thread([] {}).join();
  const size_t before = threadCount();
  {
    RunningServer s;
    for (int i = 0; i < 3; ++i) {
      const int fd = connectLoopback(s.port());
      sendText(fd, "GET /sys/ HTTP/1.1\r\n\r\n");
      EXPECT_NE(receiveThrough(fd, "Not found</body></html>", 2000).find("404 Not Found"), std::string::npos)
          << "request " << i;
      close(fd);
    }
    const int open = connectLoopback(s.port());  // still open when the server ends
    ASSERT_TRUE(s.waitForConnections(1));
    EXPECT_GT(threadCount(), before + 1) << "the accept thread and the one that waits";
    s.server->stopConnections();
    close(open);
  }
  // A thread that deleted its own connection leaves a moment after.
  const auto start = Clock::now();
  while (threadCount() != before && msSince(start) < 2000)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(threadCount(), before);
}

TEST(HttpServer, StopEndsIdleConnectionsQuickly) {
  RunningServer s;
  std::vector<int> clients;
  for (int i = 0; i < 5; ++i) clients.push_back(connectLoopback(s.port()));
  ASSERT_TRUE(s.waitForConnections(5));
  auto start = Clock::now();
  s.server->stopConnections();
  EXPECT_LT(msSince(start), 1500);
  EXPECT_EQ(s.server->connectionCount(), 0u);
  for (int fd : clients) {
    bool closed = false;
    EXPECT_EQ(receiveUntilQuiet(fd, 2000, &closed), "");
    EXPECT_TRUE(closed);
    close(fd);
  }
  // Accepted after the connections were stopped: closed at once, not kept.
  int late = connectLoopback(s.port());
  bool closed = false;
  EXPECT_EQ(receiveUntilQuiet(late, 2000, &closed), "");
  EXPECT_TRUE(closed);
  EXPECT_EQ(s.server->connectionCount(), 0u);
  close(late);
}

// Bytes that arrived on the server's end of the connection from the client
// at `clientPort` and are not read yet (the rx_queue of /proc/net/tcp); -1
// when the row is not found.
long unreadBytes(uint16_t serverPort, uint16_t clientPort) {
  char local[16], remote[16];
  snprintf(local, sizeof local, ":%04X", serverPort);
  snprintf(remote, sizeof remote, ":%04X", clientPort);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, localText, remoteText, state, queues;
    if (!(fields >> slot >> localText >> remoteText >> state >> queues)) continue;
    if (localText.size() > 5 && remoteText.size() > 5 && localText.substr(localText.size() - 5) == local &&
        remoteText.substr(remoteText.size() - 5) == remote)
      return strtol(queues.substr(queues.find(':') + 1).c_str(), nullptr, 16);
  }
  return -1;
}

// A handler busy past the 3 s stop wait at exit once left its connection
// thread running after the server was deleted: it later told the deleted
// server it had ended, and could reach what exit deletes next. Exit waits for
// it now. (The AddressSanitizer build shows the use after free without the wait.)
TEST(HttpServer, ExitWaitsForAHandlerBusyPastTheStopWait) {
  ScopedGlobal<uint16_t> portSwap{httpPort, httpPort};
  ScopedGlobal<wxString> addressSwap{serverBaseUrl, serverBaseUrl};
  auto* server = new HttpServer(freeSystemPort());
  server->run();
  ASSERT_TRUE(waitForListener(server->port()));
  // The document store lock, held by another thread, keeps a "/doc/" handler waiting.
  std::atomic<bool> locked{false}, released{false};
  std::thread holder([&] {
    DocumentStoreGuard lock;
    locked = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(MyThread::stopWaitMs + 1000));
    released = true;
  });
  while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int fd = connectLoopback(server->port());
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ASSERT_TRUE(sendText(fd, "GET /doc/1/1/1 HTTP/1.0\r\n\r\n"));
  // Once the request is read whole its thread goes on into the handler.
  const auto start = Clock::now();
  while (unreadBytes(server->port(), ntohs(address.sin_port)) != 0 && msSince(start) < 5000)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(unreadBytes(server->port(), ntohs(address.sin_port)), 0);

  server->stopConnections();
  EXPECT_TRUE(released) << "stopConnections returned while a connection thread was still in its handler";
  server->stop();
  delete server;
  holder.join();
  close(fd);
}

TEST(HttpServer, ConnectionsEndingOnTheirOwnLeaveTheList) {
  RunningServer s;
  for (int i = 0; i < 20; ++i) {
    int fd = connectLoopback(s.port());
    close(fd);
  }
  EXPECT_TRUE(s.waitForConnections(0));
}

// What arrives on a connection kept open until `ending` has come, the peer
// closes, or `timeoutMs` pass.
std::string receiveThrough(int fd, const std::string& ending, long timeoutMs) {
  std::string bytes;
  const auto start = Clock::now();
  while (bytes.find(ending) == std::string::npos && msSince(start) < timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    bytes.append(buffer, size_t(n));
  }
  return bytes;
}

// One client holding every slot with idle connections does not shut others
// out: a new connection takes the slot of the one idle longest between
// requests, which is closed; one that was asked recently stays.
TEST(HttpServer, TheConnectionIdleLongestGivesWayToANewOne) {
  RunningServer s;
  std::vector<int> clients;
  for (size_t i = 0; i < HttpServer::maxConnections; ++i) clients.push_back(connectLoopback(s.port()));
  ASSERT_TRUE(s.waitForConnections(HttpServer::maxConnections, 60000));
  // The first connection asks once: now the second has been idle longest.
  ASSERT_TRUE(sendText(clients[0], "GET /sys/ HTTP/1.0\r\n\r\n"));
  EXPECT_NE(receiveThrough(clients[0], "Not found</body></html>", 20000).find("404 Not Found"),
            std::string::npos);
  // Each newcomer stays open, so every slot is taken again for the next.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("new connection " + std::to_string(round));
    int extra = connectLoopback(s.port());
    ASSERT_TRUE(sendText(extra, "GET /sys/ HTTP/1.0\r\n\r\n"));
    EXPECT_NE(receiveThrough(extra, "Not found</body></html>", 20000).find("404 Not Found"),
              std::string::npos);
    clients.push_back(extra);
    bool closed = false;
    EXPECT_EQ(receiveUntilQuiet(clients[size_t(round)], 5000, &closed), "");
    EXPECT_TRUE(closed) << "the connection idle longest keeps its slot";
  }
  ASSERT_TRUE(sendText(clients[0], "GET /sys/ HTTP/1.0\r\nConnection: close\r\n\r\n"));
  EXPECT_NE(receiveUntilQuiet(clients[0], 10000).find("404 Not Found"), std::string::npos);
  ASSERT_TRUE(
      sendText(clients[HttpServer::maxConnections - 1], "GET /sys/ HTTP/1.0\r\nConnection: close\r\n\r\n"));
  EXPECT_NE(receiveUntilQuiet(clients[HttpServer::maxConnections - 1], 10000).find("404 Not Found"),
            std::string::npos);
  for (int fd : clients) close(fd);
}

// No request is cut off for a newcomer: with every slot serving a request
// (each waits in a "/doc/" handler for the document lock), a new connection
// is closed at once, and every request is answered once the lock is free.
TEST(HttpServer, ANewConnectionIsClosedWhileEverySlotServesARequest) {
  RunningServer s;
  std::vector<int> clients;
  for (size_t i = 0; i < HttpServer::maxConnections; ++i) clients.push_back(connectLoopback(s.port()));
  ASSERT_TRUE(s.waitForConnections(HttpServer::maxConnections, 60000));
  std::optional<DocumentStoreGuard> lock;
  lock.emplace();
  for (int fd : clients) ASSERT_TRUE(sendText(fd, "GET /doc/1/1/1 HTTP/1.0\r\nConnection: close\r\n\r\n"));
  // Every connection has begun its request: each thread is in its handler.
  const auto start = Clock::now();
  while (s.server->testSeamIdleCount() != 0 && msSince(start) < 60000)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(s.server->testSeamIdleCount(), 0u);
  int extra = connectLoopback(s.port());
  bool closed = false;
  EXPECT_EQ(receiveUntilQuiet(extra, 5000, &closed), "");
  EXPECT_TRUE(closed);
  close(extra);
  lock.reset();
  for (int fd : clients) {
    EXPECT_NE(receiveUntilQuiet(fd, 10000).find("404 Not Found"), std::string::npos);
    close(fd);
  }
}

// A request head must come in whole within the bound: a peer sending a byte
// every 1.5 s (never silent as long as one receive waits) is dropped once
// the bound has passed, before its head is complete, without an answer.
TEST(HttpServer, ARequestHeadSentSlowlyIsDroppedAtTheBound) {
  HttpConnection::testSeamRequestHeadLimitMs = 3000;
  struct Restore {
    ~Restore() { HttpConnection::testSeamRequestHeadLimitMs = 0; }
  } restore;
  RunningServer s;
  int fd = connectLoopback(s.port());
  const std::string head = "GET /sys/ HTTP/1.0\r\nConnection: close\r\n\r\n";
  const auto start = Clock::now();
  size_t sent = 0;
  bool closed = false;
  std::string answer;
  while (sent < head.size() && !closed && msSince(start) < 15000) {
    sendText(fd, head.substr(sent++, 1));
    answer += receiveUntilQuiet(fd, 1500, &closed);
  }
  const long took = msSince(start);
  EXPECT_TRUE(closed) << "still open after " << took << " ms and " << sent << " bytes";
  EXPECT_EQ(answer, "");
  EXPECT_LT(sent, head.size());
  EXPECT_GE(took, 2900);
  EXPECT_LT(took, 8000);
  close(fd);
}

}  // namespace
