#!/usr/bin/env python3
"""Opening a document to its first node page: time from process start to the
first node page loaded, for quenvel given the document on its command line
and for the least program that does the same with SQLite and plain controls
(bench/open_peer.cpp: the same rows, a plain wxTreeCtrl of the same items, a
bare wxWebView showing the body of the root, whose page Quenvel shows
first), alternating in the same run.
Two documents of the same make: one of 4 pages and one of N pages (1,000
top-level pages of N/1000 - 1 children each; 100,000 by default), so that the
cost the N nodes add shows beside the whole. Run under Xvfb:

  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/open_bench.py BUILD_DIR [RUNS] [NODES]

It needs the targets quenvel, quenvel_open_peer and bench_open (which writes
the documents). Each quenvel run uses a fresh private copy of the data folder
and a private runtime folder, and ends with a close request (SIGTERM). It
prints the medians, the ratio of the whole open and the ratio of what the N
nodes add, and the load at the start and the end."""
import os, shutil, signal, statistics, subprocess, sys, tempfile, time
from benchroot import fresh_root

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
nodes = int(sys.argv[3]) if len(sys.argv) > 3 else 100000

env = dict(os.environ)
env.update(QUENVEL_NONINTERACTIVE="1", QUENVEL_TRACE_STARTUP="1",
           WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1", WEBKIT_DISABLE_COMPOSITING_MODE="1")


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def timed(argv, marker, cwd, extra_env):
    start = time.monotonic()
    p = subprocess.Popen(argv, cwd=cwd, env=dict(env, **extra_env), stderr=subprocess.PIPE,
                         stdout=subprocess.DEVNULL)
    seen = None
    for line in p.stderr:
        if marker in line.decode(errors="replace"):
            seen = time.monotonic() - start
            break
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return seen


def quenvel_once(document):
    with fresh_root(build, "quenvel-bench-open-") as root:
        # A copy of the document: opening writes the layout back on close.
        copy = os.path.join(root, os.path.basename(document))
        shutil.copy2(document, copy)
        return timed([os.path.join(root, "quenvel"), copy], "quenvel: node page loaded", root,
                     {"XDG_RUNTIME_DIR": os.path.join(root, "run")})


def peer_once(document):
    return timed([os.path.join(build, "quenvel_open_peer"), document], "peer: page loaded", build, {})


work = tempfile.mkdtemp(prefix="quenvel-bench-open-docs-")
try:
    documents = {}
    for count, top, each in [(4, 4, 0), (nodes, 1000, nodes // 1000 - 1)]:
        path = os.path.join(work, f"open-{count}.vesk")
        subprocess.run([os.path.join(build, "bench_open"), "make", path, str(top), str(each)], check=True)
        documents[count] = path
    print(f"{runs} alternating rounds; {os.cpu_count()} CPUs; load at start {load()}")
    results = {(who, n): [] for who in ("quenvel", "peer") for n in documents}
    for round_number in range(runs + 1):  # round 0 warms the caches and is not counted
        order = [(who, n) for n in documents for who in ("quenvel", "peer")]
        if round_number % 2:
            order.reverse()
        for who, n in order:
            seconds = (quenvel_once if who == "quenvel" else peer_once)(documents[n])
            if round_number > 0:
                results[(who, n)].append(seconds)
    medians = {}
    for (who, n), values in results.items():
        ok = [v * 1000 for v in values if v is not None]
        if not ok:
            print(f"{who:8s} {n:8d} nodes: no run reached the page")
            continue
        medians[(who, n)] = statistics.median(ok)
        print(f"{who:8s} {n:8d} nodes: runs {len(ok)}/{len(values)}  median {medians[(who, n)]:7.1f} ms"
              f"  min {min(ok):7.1f}  max {max(ok):7.1f}")
    print(f"load at end {load()}")
    if len(medians) != 4:
        sys.exit(1)
    small, big = 4, nodes
    print(f"ratio quenvel / peer, {big} nodes: {medians[('quenvel', big)] / medians[('peer', big)]:.2f}"
          f" (4 nodes: {medians[('quenvel', small)] / medians[('peer', small)]:.2f})")
    added_ours = medians[("quenvel", big)] - medians[("quenvel", small)]
    added_peer = medians[("peer", big)] - medians[("peer", small)]
    print(f"what the {big} nodes add: quenvel +{added_ours:.0f} ms, peer +{added_peer:.0f} ms, ratio "
          f"{added_ours / added_peer if added_peer > 0 else float('inf'):.2f}")
finally:
    shutil.rmtree(work, ignore_errors=True)
