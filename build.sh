#!/usr/bin/env bash
# Quenvel's one entry point:
#   ./build.sh run [FILE]        install what is missing, build, start Quenvel
#   ./build.sh test [--sanitize=thread|address [--display] | --shuffle]
#                                install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
# QUENVEL_JOBS limits parallel compiles and tests (default: one per CPU).
jobs=${QUENVEL_JOBS:-$(nproc)}

packages=(
  build-essential cmake ninja-build pkg-config git
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev
  libsqlite3-dev sqlite3 zlib1g-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev
  clang libclang-rt-14-dev clang-format lld
  xvfb xauth xfonts-base fonts-dejavu-core
  curl python3 zip unzip openssl libssl-dev w3m nginx-light
  unicode-data
  tango-icon-theme
  poppler-utils
  chromium
  xdotool openbox xclip desktop-file-utils
  file imagemagick
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {   # build folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The window tests that free what a page or a dialog may still point at
# (deleting a branch that another tab shows, cancelling a download whose
# dialog has closed, a tree reloaded while a node command's box is up, a page
# closed during the replace question, a node deleted while the search results
# list it, removing a stored object that a tab shows), built with
# AddressSanitizer into build-address/ and run under Xvfb. Only our code is
# instrumented; the toolkit, GTK and WebKitGTK (its web process included) are
# the system's, and what they keep until exit is no leak of ours: leak
# checking is off.
asan_window_filter='^quenvel_app\.MainWindowTest\.DeletingABranchThatASecondTabShows$|^quenvel_page\.WebKitWindow\.CancelMidWayStopsTheTransferAndNothingReachesTheClosedDialog$|^quenvel_tree\.ModalLoopTest\.|^quenvel_page\.FindPage\.APageThatGoesDuringTheQuestionEndsTheRun$|^quenvel_app\.SearchListTest\.ARowWhoseNodeWasDeletedIsPassedOver$|^quenvel_page\.PageCommands\.RemovingAnObjectATabShowsFreesNothingItReads$'
# The test sources that hold them: ./build.sh test builds the test programs
# from these alone (the libraries whole), and checks that the filter finds
# as many tests there as in build/.
asan_window_sources='mainwindow_test.cpp;searchlist_test.cpp;tabpage_find_test.cpp;tabpage_links_test.cpp;webwindow_webkit_test.cpp;treecommands_test.cpp'
ctest_count() {   # build folder, CTest regular expression
  ctest --test-dir "$1" -N -R "$2" | sed -n 's/^Total Tests: //p'
}
asan_window_build() {   # test sources (empty: every one)
  local dir="$top/build-address"
  cmake -S "$top" -B "$dir" -G Ninja -DQUENVEL_SANITIZE=address -DQUENVEL_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DQUENVEL_TEST_SOURCES="$1" >/dev/null
  cmake --build "$dir" -j "$jobs" --target quenvel_data quenvel_app_tests quenvel_page_tests quenvel_tree_tests
}
asan_window_run() {   # CTest regular expression, test sources the build had (empty: every one)
  local dir="$top/build-address"
  if [ -n "$2" ] && [ "$(ctest_count "$dir" "$1")" != "$(ctest_count "$top/build" "$1")" ]; then
    echo "build-address/ lacks some of the tests that $1 names in build/: a test moved to another source?" >&2
    exit 1
  fi
  ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" -R "$1"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    install_missing
    configure_and_build "$top/build"
    if [ -x "$top/build/quenvel" ]; then
      exec "$top/build/quenvel" "$@"
    fi
    echo "Quenvel is built, but the program's window is not built yet: there is nothing to start."
    ;;
  test)
    install_missing
    sanitize=""
    display=""
    shuffle=""
    for a in "$@"; do
      case "$a" in
        --sanitize=thread|--sanitize=address) sanitize=${a#--sanitize=} ;;
        --display) display=1 ;;
        --shuffle) shuffle=1 ;;
        *) echo "unknown option: $a" >&2; exit 2 ;;
      esac
    done
    if [ -n "$display" ] && [ "$sanitize" != address ]; then
      echo "--display goes with --sanitize=address" >&2
      exit 2
    fi
    if [ -n "$shuffle" ] && [ -n "$sanitize" ]; then
      echo "--shuffle runs the normal build's programs: no --sanitize with it" >&2
      exit 2
    fi
    if [ -n "$shuffle" ]; then
      # Every test program as one process, its tests in a shuffled order, for
      # each seed: what one test leaves behind for another shows here only.
      configure_and_build "$top/build"
      # shellcheck disable=SC2086  # the seeds are a list
      QUENVEL_JOBS=$jobs python3 "$top/tests/run_shuffled.py" "$top/build" ${QUENVEL_SHUFFLE_SEEDS:-1 2}
    elif [ -n "$display" ]; then
      asan_window_build ""
      asan_window_run "${QUENVEL_TEST_FILTER:-$asan_window_filter}" ""
    elif [ -n "$sanitize" ]; then
      # The libraries without a display (core, html, store, server and the
      # headless halves ui/model, webcontrol/model, tree/model, page/model,
      # app/model) and their tests.
      dir="$top/build-$sanitize"
      cmake -S "$top" -B "$dir" -G Ninja -DQUENVEL_SANITIZE="$sanitize" -DQUENVEL_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Debug >/dev/null
      cmake --build "$dir" -j "$jobs" --target quenvel_data \
        quenvel_core_tests quenvel_html_tests quenvel_store_tests quenvel_server_tests \
        quenvel_ui_model_tests quenvel_webcontrol_model_tests quenvel_tree_model_tests quenvel_page_model_tests \
        quenvel_app_model_tests
      export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
      export ASAN_OPTIONS="detect_leaks=1"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" \
        -R "${QUENVEL_TEST_FILTER:-^quenvel_(core|html|store|server|ui_model|webcontrol_model|tree_model|page_model|app_model)\.}"
    else
      configure_and_build "$top/build"
      # Bounded fuzzing runs of the request parser and of the link passes, and
      # the window tests built with AddressSanitizer, first, so that ctest's
      # summary stays the last line. A fuzzer runs on one CPU for a fixed
      # time: the AddressSanitizer build goes on beside the two runs, at the
      # lowest priority, so that it takes only the CPUs they leave; its
      # output follows theirs.
      mkdir -p "$top/build-address"
      asan_log="$top/build-address/build.log"
      (renice -n 19 -p "$BASHPID" >/dev/null && asan_window_build "$asan_window_sources") >"$asan_log" 2>&1 &
      asan_build=$!
      fuzzed=0
      QUENVEL_FUZZ_DIR="$top/build/fuzz" "$top/tests/fuzz/run_http_fuzz.sh" "${QUENVEL_FUZZ_SECONDS:-60}" &&
        QUENVEL_FUZZ_DIR="$top/build/fuzz" "$top/tests/fuzz/run_link_fuzz.sh" "${QUENVEL_LINK_FUZZ_SECONDS:-20}" ||
        fuzzed=$?
      built=0
      wait "$asan_build" || built=$?
      cat "$asan_log"
      [ "$fuzzed" -eq 0 ] || exit "$fuzzed"
      [ "$built" -eq 0 ] || exit "$built"
      asan_window_run "$asan_window_filter" "$asan_window_sources"
      ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
    fi
    ;;
  *)
    sed -n '2,5p' "$0"
    exit 2
    ;;
esac
