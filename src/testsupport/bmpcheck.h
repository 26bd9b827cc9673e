// Test support: a BMP file image read back by the independent Python reader
// tests/bmpread.py. Header only; used by tests alone.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "testsupport/command.h"

// What tests/bmpread.py prints for the bytes ("WIDTH HEIGHT", then one line of
// RRGGBB words per row, top row first), or its complaint about the file.
inline std::string pythonBmpRead(const unsigned char* bytes, size_t length) {
  char path[] = "/tmp/qvbmpXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "no temporary file";
  bool written = write(fd, bytes, length) == ssize_t(length);
  close(fd);
  std::string out = "short write";
  if (written) {
    CommandResult python = runCommand({"python3", QUENVEL_SOURCE_DIR "/tests/bmpread.py", path});
    out = python.out + python.err;
  }
  unlink(path);
  return out;
}
