// Replays the link fuzz corpus and every crasher the fuzzer ever found.
#include "testsupport/fuzzreplay.h"
#include "html/fuzz/linkfuzzinput.h"

namespace {

const std::filesystem::path fuzzFolder = std::filesystem::path(QUENVEL_SOURCE_DIR) / "tests/fuzz";

TEST(LinkFuzzReplay, SeedCorpus) {
  EXPECT_GT(replayFuzzFolder(fuzzFolder / "corpus/link_rewrite", feedLinkBytes), 0)
      << "the seed corpus is missing";
}

TEST(LinkFuzzReplay, KeptCrashers) { replayFuzzFolder(fuzzFolder / "crashers/link_rewrite", feedLinkBytes); }

}  // namespace
