#!/usr/bin/env python3
"""Memory of ten tabs over all processes: bench_tabs (bench/bench_tabs.cpp)
once as the main window with ten tabs of node pages and once as ten bare
wxWebViews loading the same pages, each in a fresh process; when it says
"ready", the proportional set size (PSS, /proc/PID/smaps_rollup) of the
program and of every process it started (the engine's web and network
processes) is summed. Rounds alternate which side goes first. Run under Xvfb:

  xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/tabs_memory.py BUILD_DIR [ROUNDS]

It prints each side's median in MiB, their ratio (Quenvel / bare views) and
the load at the start and the end."""
import os, statistics, subprocess, sys

build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
env = dict(os.environ, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS="1", WEBKIT_DISABLE_COMPOSITING_MODE="1")


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def children_of():
    """Parent pid -> child pids, over every process now."""
    tree = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat.rsplit(")", 1)[1].split()[1])
        tree.setdefault(ppid, []).append(int(name))
    return tree


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def comm_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def measure(mode):
    p = subprocess.Popen([os.path.join(build, "bench_tabs"), mode], cwd=build, env=env,
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = p.stdout.readline().decode().strip()
    total = None
    processes = 0
    by_name = {}
    if line == "ready":
        tree = children_of()
        todo, total = [p.pid], 0
        while todo:
            pid = todo.pop()
            kib = pss_kib(pid)
            total += kib
            processes += 1
            by_name[comm_of(pid)] = by_name.get(comm_of(pid), 0) + kib
            todo.extend(tree.get(pid, []))
        print(f"  {mode}: " + ", ".join(f"{name} {kib / 1024:.1f} MiB" for name, kib in sorted(by_name.items())))
    p.stdin.close()
    try:
        p.wait(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return (total / 1024 if total is not None else None), processes


print(f"{rounds} alternating rounds; load at start {load()}")
results = {"ours": [], "peer": []}
counts = {}
for r in range(rounds):
    for mode in (("ours", "peer") if r % 2 == 0 else ("peer", "ours")):
        mib, processes = measure(mode)
        counts[mode] = processes
        print(f"round {r + 1}: {mode} {mib if mib is None else round(mib, 1)} MiB over {processes} processes")
        results[mode].append(mib)
ok = {m: [v for v in vs if v is not None] for m, vs in results.items()}
print(f"load at end {load()}")
if not ok["ours"] or not ok["peer"]:
    print("a side never got ready")
    sys.exit(1)
ours, peer = statistics.median(ok["ours"]), statistics.median(ok["peer"])
print(f"ten tabs, all processes (PSS, medians): Quenvel {ours:.1f} MiB ({counts['ours']} processes), "
      f"ten bare wxWebViews {peer:.1f} MiB ({counts['peer']} processes)")
print(f"ratio Quenvel / bare views: {ours / peer:.2f}")
