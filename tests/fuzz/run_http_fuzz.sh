#!/usr/bin/env bash
# Fuzzes the page server's request parser with libFuzzer for the given number
# of seconds (default 60). Exits non-zero on a crash, leak, hang or blown
# memory limit; the input that caused it is saved in
# tests/fuzz/crashers/http_request/, where the ctest replay picks it up
# (commit it together with the fix).
#   tests/fuzz/run_http_fuzz.sh [seconds]
# QUENVEL_FUZZ_DIR: where the fuzzer binary and its growing corpus go
# (default: build-fuzz/ in the source tree).
set -euo pipefail
source "$(dirname "$0")/fuzzlib.sh"
sources=(src/server/fuzz/fuzz_http_request.cpp)
for s in httpstream httptext httpreader httprequest httpresponse httpdate; do sources+=("src/server/$s.cpp"); done
sources+=(src/core/utf8text.cpp)
run_fuzzer http_request "${1:-60}" "${sources[@]}" -- -max_len=65536 -dict="$fuzz_top/tests/fuzz/http_request.dict"
