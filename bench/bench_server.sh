#!/usr/bin/env bash
# Page-server benchmark: requests per second and p50/p99 latency for a 20 KB
# HTML node page over keep-alive connections (1, 8 and 64 at once, a fixed
# time each), against nginx serving the same bytes as a static file in the
# same run; then a load of 10,000 requests over 200 connections, with the
# server's descriptors and threads counted before and after.
#
#   bench/bench_server.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# Each connection count runs ROUNDS alternating rounds (the order swapped
# every round, so that a change of the machine's load meets both servers
# alike); the figures are the medians of the rounds.
#
# Needs curl and nginx (Debian nginx-light, installed by hand: it is for this
# benchmark only and not in build.sh's list). Not a ctest test.
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
seconds=${2:-5}
rounds=${3:-5}
build=$(cd "$build" && pwd)
for tool in serve_document http_load; do
  [ -x "$build/$tool" ] || { echo "missing $build/$tool (build the targets serve_document and http_load)" >&2; exit 2; }
done
command -v nginx >/dev/null || { echo "nginx is not installed (Debian package nginx-light)" >&2; exit 2; }

work=$(mktemp -d /tmp/quenvel-bench-XXXXXX)
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ---- our server on a fixture document
mkfifo "$work/out"
"$build/serve_document" --fixture "$work/fixture.vesk" >"$work/out" &
server_pid=$!
exec 3<"$work/out"
while read -r key value <&3; do
  case "$key" in
    port) port=$value ;;
    big) big_url=$value ;;
    ready) break ;;
  esac
done
big_path=/${big_url#http://localhost:$port/}

# ---- nginx on another loopback port, serving the same page bytes
mkdir -p "$work/nginx/root" "$work/nginx/tmp"
curl -s -o "$work/nginx/root/page.html" "$big_url"
page_bytes=$(stat -c %s "$work/nginx/root/page.html")
nginx_port=$(( port + 1 ))
[ $((nginx_port % 1000)) -eq 0 ] && nginx_port=$(( port - 1 ))
user_line="user $(id -un);"
[ "$(id -u)" -ne 0 ] && user_line=""
cat >"$work/nginx/nginx.conf" <<CONF
$user_line
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nodelay on;
  keepalive_timeout 65;
  keepalive_requests 100000000;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  types { text/html html; }
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/root;
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
nginx_pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$nginx_port/page.html" && break; sleep 0.05; done

field() { # name, line
  local name=$1 line=$2
  set -- $line
  while [ $# -gt 1 ]; do [ "$1" = "$name" ] && { echo "$2"; return; }; shift; done
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "page: $big_path, $page_bytes bytes; $rounds alternating rounds of $seconds s; $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-6s %-12s %10s %9s %9s %10s\n" conns server "req/s" "p50 us" "p99 us" "errors"
for conns in 1 8 64; do
  declare -A rps=() p50=() p99=() errors=()
  for round in $(seq "$rounds"); do
    order="quenvel nginx"
    [ $((round % 2)) -eq 0 ] && order="nginx quenvel"
    for who in $order; do
      if [ "$who" = quenvel ]; then
        line=$("$build/http_load" --port "$port" --path "$big_path" --connections "$conns" --seconds "$seconds" || true)
      else
        line=$("$build/http_load" --port "$nginx_port" --path /page.html --connections "$conns" --seconds "$seconds" || true)
      fi
      rps[$who]+=" $(field rps "$line")"
      p50[$who]+=" $(field p50_us "$line")"
      p99[$who]+=" $(field p99_us "$line")"
      errors[$who]=$(( ${errors[$who]:-0} + $(field errors "$line") ))
    done
  done
  for who in quenvel nginx; do
    printf "%-6s %-12s %10s %9s %9s %10s\n" "$conns" "$who" "$(median <<<"${rps[$who]}")" \
      "$(median <<<"${p50[$who]}")" "$(median <<<"${p99[$who]}")" "${errors[$who]}"
  done
  # Round by round, in the order they ran: beside other load one round can
  # differ from the next by half (where the scheduler put the two threads of
  # a connection), and the medians alone would hide it.
  printf "%-6s rounds req/s: quenvel%s; nginx%s\n" "$conns" "${rps[quenvel]}" "${rps[nginx]}"
  awk -v a="$(median <<<"${rps[quenvel]}")" -v b="$(median <<<"${rps[nginx]}")" -v c="$conns" \
    'BEGIN { if (b > 0) printf "%-6s ratio quenvel/nginx requests per second: %.2f (goal at least 1.0)\n", c, a / b }'
  awk -v a="$(median <<<"${p99[quenvel]}")" -v b="$(median <<<"${p99[nginx]}")" -v c="$conns" \
    'BEGIN { if (b > 0) printf "%-6s ratio quenvel/nginx p99 latency: %.2f (goal at most 1.5)\n", c, a / b }'
  unset rps p50 p99 errors
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

# ---- 10,000 requests over 200 connections; nothing may be left over
count() { ls "/proc/$server_pid/$1" | wc -l; }
sleep 0.5
fds_before=$(count fd); tasks_before=$(count task)
load=$("$build/http_load" --port "$port" --path "$big_path" --connections 200 --requests 10000) && load_ok=yes || load_ok=no
peak_tasks=$(count task)
sleep 0.5
fds_after=$(count fd); tasks_after=$(count task)
echo "load 10000 requests / 200 connections: $load"
echo "  every request answered: $load_ok; descriptors $fds_before -> $fds_after; threads $tasks_before -> $tasks_after (right after the load: $peak_tasks)"
[ "$load_ok" = yes ] && [ "$fds_before" -eq "$fds_after" ] && [ "$tasks_before" -eq "$tasks_after" ]
