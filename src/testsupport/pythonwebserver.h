// Test and benchmark support (header only): the loopback web server of
// tests/web_test_server.py, started in a process of its own for as long as
// the object lives, and curl as the client that reads its records.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testsupport/command.h"

class PythonWebServer {
 public:
  // Starts the server and waits (at most 60 s) for the port it prints.
  PythonWebServer() {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", QUENVEL_SOURCE_DIR "/tests/web_test_server.py",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string line;
    pollfd wait{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
      char buffer[64];
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, size_t(n));
    }
    close(out[0]);
    port = atoi(line.c_str());
  }
  ~PythonWebServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  PythonWebServer(const PythonWebServer&) = delete;
  PythonWebServer& operator=(const PythonWebServer&) = delete;

  bool running() const { return port > 0; }
  std::string url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
  }
  // A field of the record the server keeps under `name` (a stream or "post"),
  // as its JSON text without quotes; empty when absent.
  std::string record(const std::string& name, const std::string& field) const {
    const std::string json = runCommand({"curl", "-s", "-m", "10", url("/status?name=" + name)}).out;
    const std::string key = "\"" + field + "\": ";
    size_t at = json.find(key);
    if (at == std::string::npos) return std::string();
    at += key.size();
    if (json[at] == '"') {
      const size_t end = json.find('"', at + 1);
      return json.substr(at + 1, end - at - 1);
    }
    return json.substr(at, json.find_first_of(",}", at) - at);
  }

  int port = 0;

 private:
  pid_t pid = -1;
};
