#!/usr/bin/env python3
"""Holds every C++ source of the project to its one style, .clang-format.

    check_format.py SOURCE_DIR [CLANG_FORMAT]

Runs `clang-format --dry-run -Werror` over every .cpp and .h file under the
folders src, tests and bench of SOURCE_DIR, and prints the name of each file
whose layout differs from what clang-format would write, with the first lines
clang-format reports. Exits with 1 when it printed anything, with 2 when
clang-format cannot be run. Generated tables (*.inc) are left as their
generator writes them.
"""

import os
import subprocess
import sys

FOLDERS = ("src", "tests", "bench")
SUFFIXES = (".cpp", ".h")
BATCH = 64


def sources(top):
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(top, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.join(root, name)


def unformatted(clang_format, files):
    """Returns {file: first report lines} for the files clang-format would change."""
    found = {}
    for start in range(0, len(files), BATCH):
        batch = files[start:start + BATCH]
        run = subprocess.run([clang_format, "--dry-run", "-Werror", *batch],
                             capture_output=True, text=True, errors="replace")
        if run.returncode == 0:
            continue
        for line in run.stderr.splitlines():
            path = line.split(":", 1)[0]
            if path in batch and path not in found:
                found[path] = line
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    top = os.path.abspath(argv[1])
    clang_format = argv[2] if len(argv) > 2 else "clang-format"
    try:
        subprocess.run([clang_format, "--version"], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError) as error:
        print(f"check_format: cannot run {clang_format}: {error}")
        return 2
    files = list(sources(top))
    found = unformatted(clang_format, files)
    for path in sorted(found):
        parts = found[path].split(":", 3)
        where = ":".join(parts[1:3]) if len(parts) == 4 else "1:1"
        print(f"{os.path.relpath(path, top)}:{where}: differs from .clang-format")
    if found:
        print(f"{len(found)} of {len(files)} files differ from .clang-format; "
              f"run: clang-format -i FILE")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
