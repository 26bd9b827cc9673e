// libFuzzer target: arbitrary connection bytes into the request parser.
// Built by tests/fuzz/run_http_fuzz.sh.
#include "server/fuzz/httpfuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  feedHttpBytes(data, size);
  return 0;
}
