// Replays the fuzz corpus and every crasher the fuzzer ever found, so a
// regression shows up in an ordinary test run without clang.
#include "testsupport/fuzzreplay.h"
#include "server/fuzz/httpfuzzinput.h"

namespace {

const std::filesystem::path fuzzFolder = std::filesystem::path(QUENVEL_SOURCE_DIR) / "tests/fuzz";

TEST(HttpFuzzReplay, SeedCorpus) {
  EXPECT_GT(replayFuzzFolder(fuzzFolder / "corpus/http_request", feedHttpBytes), 0)
      << "the seed corpus is missing";
}

TEST(HttpFuzzReplay, KeptCrashers) { replayFuzzFolder(fuzzFolder / "crashers/http_request", feedHttpBytes); }

}  // namespace
