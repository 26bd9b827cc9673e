// libFuzzer target: arbitrary page HTML through the tag reader and both link
// passes. Built by tests/fuzz/run_link_fuzz.sh.
#include "html/fuzz/linkfuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  feedLinkBytes(data, size);
  return 0;
}
