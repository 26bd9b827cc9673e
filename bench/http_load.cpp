// A small HTTP load client for the page-server benchmark: keep-alive
// connections, each sending one GET after another and reading the answer by
// its content-length; reports requests per second and latency percentiles.
//
//   http_load --port P --path /doc/1/1/6 --connections N (--seconds S | --requests R)
//
// Prints one line:
//   requests R answered A errors E seconds S rps X p50_us Y p99_us Z bytes B
// and exits 0 only when every request sent was answered "200".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Zero means "not given" for seconds and requests. parse accepts the options only when exactly one
// of the two is positive, and worker picks its stopping rule by that.
struct Options {
  int port = 0;
  std::string path = "/";
  int connections = 1;
  double seconds = 0;
  long requests = 0;
};

// Each worker writes to a Tally of its own, so no lock is needed. Latencies are kept for "200"
// answers only, while bytes count every answer read to its end, whatever its status.
struct Tally {
  long answered = 0;
  long errors = 0;
  long long bytes = 0;
  std::vector<uint32_t> latencyUs;
};

int connectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // Small requests go out at once instead of waiting for earlier data to be acknowledged, which
  // would show up as latency.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // After 10 seconds without data recv fails, readAnswer returns 0, and the worker counts an error
  // and reconnects instead of hanging.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// Reads one answer; returns its status code, 0 when the connection failed.
int readAnswer(int fd, std::string& pending, long long& bytes) {
  size_t headerEnd;
  char buffer[65536];
  // `pending` belongs to the connection and may already hold the start of this answer, so it is
  // searched before anything is received.
  while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return 0;
    pending.append(buffer, size_t(n));
  }
  // "HTTP/1.1 200 OK" gives 200. A line that doesn't match leaves 0, which the worker treats like
  // a failed connection.
  int status = 0;
  sscanf(pending.c_str(), "HTTP/%*d.%*d %d", &status);
  long length = 0;
  // Goes through the header line by line, matching the name in any letter case. The last line's
  // break is the one at headerEnd, so `at` then passes headerEnd and the loop ends.
  for (size_t at = 0; at < headerEnd;) {
    size_t end = pending.find("\r\n", at);
    if (strncasecmp(pending.c_str() + at, "content-length:", 15) == 0)
      length = atol(pending.c_str() + at + 15);
    at = end + 2;
  }
  // The 4 is the blank line's "\r\n\r\n": a header end at 80 and a length of 500 make 584 bytes.
  size_t total = headerEnd + 4 + size_t(length);
  while (pending.size() < total) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return 0;
    pending.append(buffer, size_t(n));
  }
  bytes += long(total);
  // Only this answer is removed; bytes after it stay for the next call.
  pending.erase(0, total);
  return status;
}

void worker(const Options& options, Clock::time_point deadline, std::atomic<long>& remaining, Tally& tally) {
  const std::string request = "GET " + options.path +
                              " HTTP/1.1\r\nHost: localhost:" + std::to_string(options.port) +
                              "\r\nConnection: keep-alive\r\n\r\n";
  int fd = connectTo(options.port);
  std::string pending;
  for (;;) {
    if (options.requests > 0) {
      // fetch_sub returns the value before the subtraction, so with 3 left the workers draw 3, 2
      // and 1, and whoever draws 0 or less stops. Together the connections thus make exactly the
      // requested number of attempts.
      if (remaining.fetch_sub(1) <= 0) break;
    } else if (Clock::now() >= deadline) {
      break;
    }
    // A failed connect uses up one attempt and counts as an error, so a count-limited run still
    // ends when the server is down.
    if (fd < 0) {
      ++tally.errors;
      fd = connectTo(options.port);  // a fresh connection for the next request
      continue;
    }
    // The latency runs from before the send to the last byte of the body; connecting is not
    // included.
    auto start = Clock::now();
    bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
    int status = sent ? readAnswer(fd, pending, tally.bytes) : 0;
    if (status == 200) {
      ++tally.answered;
      tally.latencyUs.push_back(
          uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
    } else {
      ++tally.errors;
      // An answer with another status was read completely, so its connection can be used again.
      // After a 0 the stream's position is unknown, so both the socket and the partial bytes are
      // dropped.
      if (status == 0) {
        close(fd);
        pending.clear();
        fd = connectTo(options.port);
      }
    }
  }
  if (fd >= 0) close(fd);
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--port")
      options.port = atoi(value);
    else if (name == "--path")
      options.path = value;
    else if (name == "--connections")
      options.connections = atoi(value);
    else if (name == "--seconds")
      options.seconds = atof(value);
    else if (name == "--requests")
      options.requests = atol(value);
    else
      return false;
  }
  // Comparing the two conditions with != is an exclusive or: giving both limits or neither is
  // refused.
  return options.port > 0 && options.connections > 0 && (options.seconds > 0) != (options.requests > 0);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    fprintf(stderr, "usage: http_load --port P --path PATH --connections N (--seconds S | --requests R)\n");
    return 2;
  }
  // Sized in full before the threads start, since each one holds a reference to its element and
  // growing the vector would move them.
  std::vector<Tally> tallies(size_t(options.connections));
  std::vector<std::thread> threads;
  std::atomic<long> remaining{options.requests};
  auto start = Clock::now();
  auto deadline = start + std::chrono::microseconds(long(options.seconds * 1e6));
  for (int i = 0; i < options.connections; ++i)
    threads.emplace_back(worker, std::cref(options), deadline, std::ref(remaining),
                         std::ref(tallies[size_t(i)]));
  // The tallies are read without locks below, which is sound only once every worker has ended.
  for (auto& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  Tally all;
  for (auto& t : tallies) {
    all.answered += t.answered;
    all.errors += t.errors;
    all.bytes += t.bytes;
    all.latencyUs.insert(all.latencyUs.end(), t.latencyUs.begin(), t.latencyUs.end());
  }
  std::sort(all.latencyUs.begin(), all.latencyUs.end());
  // Takes the sorted value at index p * n, rounded down: with 50 latencies, p50 is index 25 and
  // p99 is index 49. With none it gives 0.
  auto percentile = [&](double p) {
    return all.latencyUs.empty()
               ? 0u
               : all.latencyUs[std::min(all.latencyUs.size() - 1, size_t(p * all.latencyUs.size()))];
  };
  long sent = all.answered + all.errors;
  printf("requests %ld answered %ld errors %ld seconds %.3f rps %.0f p50_us %u p99_us %u bytes %lld\n", sent,
         all.answered, all.errors, elapsed, all.answered / elapsed, percentile(0.50), percentile(0.99),
         all.bytes);
  return all.errors == 0 && (options.requests == 0 || all.answered == options.requests) ? 0 : 1;
}
