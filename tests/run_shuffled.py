#!/usr/bin/env python3
"""Runs every GoogleTest program of a build as one process, its tests in a
shuffled order, once for each seed: a test that passes alone but fails after
another one (a global left set, a file left behind, a window not deleted, a
cache filled by an earlier test) shows here, where CTest, which starts each
test in a process of its own, never sees it.

Each program runs as CTest would run its tests: the same command (a window
program through its private display), working folder and environment, read
from `ctest --show-only=json-v1`. A run's output goes to
BUILD/shuffled/PROGRAM.seed-S.log; a failing run is named with its seed and
the command that repeats it.

    tests/run_shuffled.py BUILD [SEED...]     (seeds default to 1 2)

QUENVEL_JOBS: programs run at once (default: one per CPU).
QUENVEL_SHUFFLE_TIMEOUT: seconds one program may take (default 3600).
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import time


def programs(build):
    """One entry per test program: command (without a filter), folder, environment."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        # gtest_discover_tests gives each test a --gtest_filter; other tests
        # (the source checks) are scripts with nothing to shuffle.
        at = next((i for i, a in enumerate(command) if a.startswith("--gtest_filter=")), None)
        if at is None:
            continue
        base = [a for i, a in enumerate(command) if i != at and not a.startswith("--gtest_also_run_disabled")]
        folder, environment = None, {}
        for prop in test.get("properties", []):
            if prop["name"] == "WORKING_DIRECTORY":
                folder = prop["value"]
            elif prop["name"] == "ENVIRONMENT":
                for setting in prop["value"]:
                    name, _, value = setting.partition("=")
                    environment[name] = value
        program = os.path.basename(next(a for a in base if a.endswith("_tests")))
        found.setdefault(program, (base, folder, environment))
    return found


def run(build, program, entry, seed, timeout):
    base, folder, environment = entry
    command = base + ["--gtest_shuffle", f"--gtest_random_seed={seed}"]
    log = os.path.join(build, "shuffled", f"{program}.seed-{seed}.log")
    started = time.monotonic()
    with open(log, "w") as out:
        try:
            status = subprocess.run(command, cwd=folder, env={**os.environ, **environment}, stdout=out,
                                    stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            status = "timed out"
    with open(log, errors="replace") as out:
        text = out.read()
    summary = next((line for line in reversed(text.splitlines()) if line.startswith("[  PASSED  ]")), "")
    # A failed test's own line ends with its time; the summary repeats the names without it.
    failed = [line for line in text.splitlines() if line.startswith("[  FAILED  ]") and line.endswith(" ms)")]
    return dict(program=program, seed=seed, status=status, seconds=time.monotonic() - started, log=log,
                summary=summary, failed=failed, command=shlex.join(command), folder=folder)


def main():
    if len(sys.argv) < 2:
        print("usage: tests/run_shuffled.py BUILD [SEED...]", file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    seeds = [int(s) for s in sys.argv[2:]] or [1, 2]
    jobs = int(os.environ.get("QUENVEL_JOBS") or os.cpu_count())
    timeout = int(os.environ.get("QUENVEL_SHUFFLE_TIMEOUT", "3600"))
    found = programs(build)
    if not found:
        print(f"run_shuffled: no test programs in {build}", file=sys.stderr)
        return 1
    os.makedirs(os.path.join(build, "shuffled"), exist_ok=True)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        # The window programs take longest: they start first.
        order = sorted(((p, e, s) for s in seeds for p, e in found.items()),
                       key=lambda r: (not r[1][0][0].endswith(".sh"), r[0], r[2]))
        runs = [pool.submit(run, build, p, e, s, timeout) for p, e, s in order]
        for done in concurrent.futures.as_completed(runs):
            r = done.result()
            ok = r["status"] == 0
            print(f"{'passed' if ok else 'FAILED'}  {r['program']}  seed {r['seed']}  "
                  f"{r['seconds']:.0f} s  {r['summary'] if ok else r['status']}", flush=True)
            if not ok:
                failures.append(r)
    for r in failures:
        print(f"\n{r['program']} failed shuffled with seed {r['seed']} ({r['status']}); log {r['log']}")
        for line in r["failed"]:
            print("  " + line)
        print(f"  repeat: (cd {shlex.quote(r['folder'] or '.')} && {r['command']})")
    print(f"\n{len(found) * len(seeds) - len(failures)} of {len(found) * len(seeds)} shuffled runs passed "
          f"({len(found)} programs, seeds {' '.join(map(str, seeds))})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
