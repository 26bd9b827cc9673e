// Replays the fuzz corpus and every crasher the fuzzer ever found, so a
// regression shows up in an ordinary test run without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/fuzz/httpfuzzinput.h"

namespace {

namespace fs = std::filesystem;

int replayFolder(const fs::path& folder) {
  int replayed = 0;
  if (!fs::is_directory(folder)) return 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().string());
    feedHttpBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  return replayed;
}

TEST(HttpFuzzReplay, SeedCorpus) {
  EXPECT_GT(replayFolder(fs::path(QUENVEL_SOURCE_DIR) / "tests/fuzz/corpus/http_request"), 0)
      << "the seed corpus is missing";
}

TEST(HttpFuzzReplay, KeptCrashers) {
  replayFolder(fs::path(QUENVEL_SOURCE_DIR) / "tests/fuzz/crashers/http_request");
}

}  // namespace
