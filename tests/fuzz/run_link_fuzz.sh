#!/usr/bin/env bash
# Fuzzes the HTML tag reader and both link passes (between documents and for
# export) with libFuzzer for the given number of seconds (default 20). Exits
# non-zero on a crash, leak, hang, blown memory limit or broken promise of the
# passes; the input is saved in tests/fuzz/crashers/link_rewrite/, where the
# ctest replay picks it up (commit it together with the fix).
#   tests/fuzz/run_link_fuzz.sh [seconds]
# QUENVEL_FUZZ_DIR: as for run_http_fuzz.sh.
set -euo pipefail
source "$(dirname "$0")/fuzzlib.sh"
sources=(src/html/fuzz/fuzz_link_rewrite.cpp src/html/htmlparser.cpp src/html/linkify.cpp src/html/linkrewrite.cpp src/html/pastefilter.cpp)
for s in casefold crypt md5 filepath mime nodepageaddress strutil urlutil utf8text; do sources+=("src/core/$s.cpp"); done
run_fuzzer link_rewrite "${1:-20}" "${sources[@]}" -- -max_len=16384 -dict="$fuzz_top/tests/fuzz/link_rewrite.dict"
