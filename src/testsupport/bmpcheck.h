// Test support: a BMP file image read back by the independent Python reader
// tests/bmpread.py. Header only; used by tests alone.
#pragma once

#include <string>

#include "testsupport/command.h"
#include "testsupport/scratchfolder.h"

// What tests/bmpread.py prints for the bytes ("WIDTH HEIGHT", then one line of
// RRGGBB words per row, top row first), or its complaint about the file.
inline std::string pythonBmpRead(const unsigned char* bytes, size_t length) {
  ScratchFolder scratch("bmp");
  if (scratch.path().empty()) return "no temporary folder";
  const std::string image(reinterpret_cast<const char*>(bytes), length);
  scratch.write("image.bmp", image);
  if (scratch.read("image.bmp") != image) return "short write";
  CommandResult python =
      runCommand({"python3", QUENVEL_SOURCE_DIR "/tests/bmpread.py", scratch.file("image.bmp")});
  return python.out + python.err;
}
