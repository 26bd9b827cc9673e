// Test support: replays the inputs kept for a fuzz target (its seed corpus
// and the crashers it found) through the target's feed function, so that an
// ordinary test run catches a regression without clang. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Feeds every regular file of `folder` (names beginning with "." excepted)
// and returns how many; 0 for a missing folder.
inline int replayFuzzFolder(const std::filesystem::path& folder, void (*feed)(const uint8_t*, size_t)) {
  int replayed = 0;
  if (!std::filesystem::is_directory(folder)) return 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  return replayed;
}
