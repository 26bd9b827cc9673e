#!/bin/bash
# Runs the command on an X server of its own: Xvfb picks a free display
# number itself (-displayfd), so test programs started in parallel never meet
# on one display, as they can with xvfb-run -a (two runs take the same number,
# and one connects to the other's server and is refused). -noreset keeps
# what a test sets on the server (its key bindings) when a client leaves.
#   run_on_private_display.sh COMMAND [ARGS...]
set -u
# Listing the tests needs no display (CTest lists them before each run, with
# a short time-out).
for argument in "$@"; do
  [ "$argument" = "--gtest_list_tests" ] && exec "$@"
done
dir=$(mktemp -d /tmp/quenvel-display-XXXXXX)
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/number" 2>"$dir/log" &
server=$!
if ! read -r -t 120 display <"$dir/number"; then
  echo "run_on_private_display: Xvfb did not start" >&2
  cat "$dir/log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
# An X server that ignores SIGTERM must not hold the test for ever: wait a
# bounded time for it to go, then end it by force.
kill "$server" 2>/dev/null
deadline=$((${EPOCHREALTIME/[.,]/} + 5000000))   # in microseconds
while kill -0 "$server" 2>/dev/null && [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ]; do
  sleep 0.01
done
kill -KILL "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $status
