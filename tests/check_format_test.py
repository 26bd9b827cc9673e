#!/usr/bin/env python3
"""check_format.py on a small tree (check_format_test.py [CLANG_FORMAT]): it names the file clang-format would
change, passes over the formatted one and the generated table, and exits 1;
on a formatted tree it prints nothing and exits 0."""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_format.py")
STYLE = os.path.join(HERE, "..", ".clang-format")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def check(top):
    run = subprocess.run([sys.executable, CHECKER, top, *sys.argv[1:2]], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    top = tempfile.mkdtemp()
    try:
        shutil.copy(STYLE, os.path.join(top, ".clang-format"))
        write(os.path.join(top, "src", "core", "good.cpp"), "int good() { return 1; }\n")
        write(os.path.join(top, "src", "core", "table.inc"), "{1,2},{3,4},\n")
        write(os.path.join(top, "tests", "bad.h"), "int  bad( ) {return 2;}\n")
        code, out = check(top)
        failures = []
        if code != 1 or "tests/bad.h:1:" not in out:
            failures.append(f"an unformatted header is not named (exit {code}): {out!r}")
        if "good.cpp" in out or "table.inc" in out:
            failures.append(f"a formatted file or a generated table is named: {out!r}")
        write(os.path.join(top, "tests", "bad.h"), "int bad() { return 2; }\n")
        code, out = check(top)
        if code != 0 or out:
            failures.append(f"a formatted tree fails (exit {code}): {out!r}")
        for failure in failures:
            print(failure)
        return 1 if failures else 0
    finally:
        shutil.rmtree(top)


if __name__ == "__main__":
    sys.exit(main())
