# Shared by the fuzzing scripts (sourced, not run): builds one libFuzzer
# target with AddressSanitizer and UndefinedBehaviorSanitizer and runs it for
# a bounded time. Inputs that crash it are saved in tests/fuzz/crashers/NAME/,
# where the ctest replay of that target picks them up (commit them together
# with the fix); the committed seeds in tests/fuzz/corpus/NAME/ are only read,
# new inputs grow a corpus in the work folder.
#   run_fuzzer NAME SECONDS SOURCE... [-- LIBFUZZER-OPTION...]
# QUENVEL_FUZZ_DIR: where the fuzzer binaries and their corpora go (default:
# build-fuzz/ in the source tree).
fuzz_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

run_fuzzer() {
  local name=$1 seconds=$2
  shift 2
  local files=() options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$fuzz_top/$1"); shift; done
  [ $# -gt 0 ] && shift
  options=("$@")
  local work=${QUENVEL_FUZZ_DIR:-$fuzz_top/build-fuzz}
  local seeds=$fuzz_top/tests/fuzz/corpus/$name
  local crashers=$fuzz_top/tests/fuzz/crashers/$name
  local binary=$work/fuzz_$name
  local objects=$work/objects/$name
  mkdir -p "$work/corpus/$name" "$crashers" "$objects"
  # shellcheck disable=SC2207  # wx-config prints several flags
  local flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -I"$fuzz_top/src" $(wx-config --cxxflags base))
  # The sources compile side by side, as many at once as QUENVEL_JOBS (or
  # the CPUs) allow, then link: one compiler call for all of them used a
  # single CPU for minutes.
  local jobs=${QUENVEL_JOBS:-$(nproc)} running=() built=() failed=0 i
  for i in "${!files[@]}"; do
    clang++ "${flags[@]}" -c "${files[$i]}" -o "$objects/$i.o" &
    running+=($!)
    built+=("$objects/$i.o")
    if [ ${#running[@]} -ge "$jobs" ]; then
      wait "${running[0]}" || failed=1
      running=("${running[@]:1}")
    fi
  done
  for i in "${running[@]}"; do wait "$i" || failed=1; done
  [ "$failed" -eq 0 ] || return 1
  # shellcheck disable=SC2046
  clang++ "${flags[@]}" "${built[@]}" $(wx-config --libs base) -o "$binary"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$crashers/" \
    -print_final_stats=1 "${options[@]}" "$work/corpus/$name" "$seeds"
}
