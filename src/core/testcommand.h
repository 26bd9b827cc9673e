// Test support: running a peer program (sqlite3, curl, openssl, ...) through
// the shell and taking its standard output. Header only; used by tests alone.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs `command` with /bin/sh and returns its standard output; `status`, when
// given, receives the exit code (-1 when the program did not exit normally).
inline std::string runCommand(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The text as one single-quoted shell word.
inline std::string shellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
