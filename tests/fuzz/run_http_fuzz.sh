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
seconds=${1:-60}
top=$(cd "$(dirname "$0")/../.." && pwd)
work=${QUENVEL_FUZZ_DIR:-$top/build-fuzz}
seeds=$top/tests/fuzz/corpus/http_request
crashers=$top/tests/fuzz/crashers/http_request
binary=$work/fuzz_http_request

mkdir -p "$work/corpus/http_request" "$crashers"
sources=(httpstream httptext httpreader httprequest httpresponse httpdate)
files=("$top/src/server/fuzz/fuzz_http_request.cpp")
for s in "${sources[@]}"; do files+=("$top/src/server/$s.cpp"); done
files+=("$top/src/core/utf8text.cpp")

# shellcheck disable=SC2046  # wx-config prints several flags
clang++ -std=c++20 -g -O1 -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top/src" $(wx-config --cxxflags base) "${files[@]}" $(wx-config --libs base) -o "$binary"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The first folder collects new inputs; the committed seeds are only read.
"$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
  -dict="$top/tests/fuzz/http_request.dict" -artifact_prefix="$crashers/" -print_final_stats=1 \
  "$work/corpus/http_request" "$seeds"
