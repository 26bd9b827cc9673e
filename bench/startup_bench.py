#!/usr/bin/env python3
"""Start-up benchmark: time from process start to the welcome page loaded,
for quenvel and for a minimal wxWebView program that loads the same page
from a file, alternating in the same run. Run under Xvfb:

  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/startup_bench.py BUILD_DIR [RUNS]

It prints both medians and their ratio (quenvel / minimal wxWebView); the
minimal program is bench/minimal_webview.cpp, built with the benchmarks
(`cmake --build BUILD_DIR --target quenvel quenvel_minimal_webview`).

Each quenvel run uses a fresh private copy of the data folder (a first start)
and a private runtime folder, and ends with a close request (SIGTERM)."""
import os, signal, statistics, subprocess, sys, time
from benchroot import fresh_root

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5

env = dict(os.environ)
env.update(QUENVEL_NONINTERACTIVE="1", QUENVEL_TRACE_STARTUP="1",
           WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1", WEBKIT_DISABLE_COMPOSITING_MODE="1")


def timed(argv, marker, cwd, extra_env):
    e = dict(env, **extra_env)
    start = time.monotonic()
    p = subprocess.Popen(argv, cwd=cwd, env=e, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL)
    seen = None
    for line in p.stderr:
        if marker in line.decode(errors="replace"):
            seen = time.monotonic() - start
            break
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return seen


def quenvel_once():
    with fresh_root(build, "quenvel-bench-") as root:
        return timed([os.path.join(root, "quenvel")], "quenvel: welcome page loaded", root,
                     {"XDG_RUNTIME_DIR": os.path.join(root, "run")})


def minimal_once():
    page = os.path.join(build, "Data", "html", "bonvenon.html")
    return timed([os.path.join(build, "quenvel_minimal_webview"), page], "minimal: page loaded", build, {})


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


print(f"{runs} alternating rounds; {os.cpu_count()} CPUs; load {load()}")
results = {"quenvel": [], "minimal wxWebView": []}
# Alternating rounds, the order swapped every round, so that a change of the
# machine's load meets both programs alike.
for round_number in range(runs):
    order = [("quenvel", quenvel_once), ("minimal wxWebView", minimal_once)]
    if round_number % 2:
        order.reverse()
    for name, once in order:
        results[name].append(once())
medians = {}
for name, values in results.items():
    ok = [v * 1000 for v in values if v is not None]
    if ok:
        medians[name] = statistics.median(ok)
        print(f"{name:18s} runs {len(ok)}/{len(values)}  median {medians[name]:7.1f} ms"
              f"  min {min(ok):7.1f} ms  max {max(ok):7.1f} ms")
    else:
        print(f"{name:18s} no run reached the page")
print(f"load at the end: {load()}")
if len(medians) == 2:
    print(f"ratio quenvel / minimal wxWebView: {medians['quenvel'] / medians['minimal wxWebView']:.2f}"
          f" (goal at most 1.10)")
else:
    sys.exit(1)
