#!/usr/bin/env python3
"""Holds every include of the sources to the layer list of the README.

    check_layers.py SOURCE_DIR

Reads the layer list from the "Layout" section of SOURCE_DIR/README.md: one
line per folder, lowest layer first, each of the form

    - `src/FOLDER` (uses OTHER, OTHER...) what it holds

("uses nothing" for a folder that uses no other). A folder may include its
own files, those of the folders it names and, in turn, whatever those may
include. Then reads every `#include "..."` of every file under SOURCE_DIR/src
and prints, as FILE:LINE, each one that goes up a layer, goes across to a
folder the list does not allow, or names a file of ours that is not there;
also every file in a folder the list does not name, and every "uses" that
names a folder not listed before it. Exits with 1 when it printed anything.

A folder whose line reads "(test support; uses ...)" or "(window test
support; uses ...)" holds what the test programs share. The test programs
(files named *_test.cpp, the fixtures they share named *_test.h, and the
fuzz targets under a folder named fuzz) may
include test support from any folder; nothing else may. The window test
support is for the test programs with a display only: a test of a folder
whose CMakeLists.txt does not build it with DISPLAY may not include it.

An include is looked up beside the including file first, then under src/. An
include that is found in neither place and does not begin with a folder of
ours is taken for a library header and left alone. A forward declaration of a
class of a higher layer is no include and is not looked at.
"""

import os
import re
import sys

LAYER_LINE = re.compile(r"^- `src/([\w/]+)` \(((?:window )?test support; )?uses ([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_FILE = re.compile(r"\.(cpp|cc|c|h|hpp|inc)$")


def read_layers(readme):
    """([folder, ...] lowest first, {folder: set of folders it names}, [problems],
    {test-support folder: "test support" or "window test support"})."""
    order, uses, problems, support = [], {}, [], {}
    in_layout = False
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            m = LAYER_LINE.match(line) if in_layout else None
            if not m:
                continue
            folder = m.group(1)
            if m.group(2):
                support[folder] = m.group(2).rstrip("; ")
            named = [] if m.group(3).strip() == "nothing" else [u.strip() for u in m.group(3).split(",")]
            for other in named:
                if other not in order:
                    problems.append("README.md:%d: %s uses %s, which is not listed before it" %
                                    (number, folder, other))
            order.append(folder)
            uses[folder] = set(named)
    return order, uses, problems, support


def is_test_program(path):
    """A test program's own source: NAME_test.cpp, a fixture NAME_test.h, or a fuzz target's file."""
    return path.endswith(("_test.cpp", "_test.h")) or "/fuzz/" in "/" + path


def has_display(src, folder):
    """Whether the folder's CMakeLists.txt builds it as a display library (quenvel_library ... DISPLAY)."""
    try:
        with open(os.path.join(src, folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return False
    call = re.search(r"quenvel_library\(([^)]*)\)", text)
    return bool(call) and re.search(r"\bDISPLAY\b", call.group(1)) is not None


def allowed_sets(order, uses):
    """Every folder with the folders it may include: those it names and, in turn, theirs."""
    allowed = {}
    for folder in order:  # lowest first, so each named folder is done already
        reach = set()
        for other in uses[folder]:
            reach |= {other} | allowed.get(other, set())
        allowed[folder] = reach
    return allowed


def folder_of(path, order):
    """The listed folder that holds `path` (relative to src, "/" separated); None when none does."""
    best = None
    for folder in order:
        if (path == folder or path.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check(top):
    src = os.path.join(top, "src")
    order, uses, problems, support = read_layers(os.path.join(top, "README.md"))
    if not order:
        return ["README.md: no layer list (lines \"- `src/FOLDER` (uses ...)\" under \"## Layout\")"]
    allowed = allowed_sets(order, uses)
    rank = {folder: i for i, folder in enumerate(order)}
    ours = {folder.split("/")[0] for folder in order}
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not SOURCE_FILE.search(name):
                continue
            path = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            where = folder_of(path, order)
            if where is None:
                problems.append("src/%s: its folder is not in the README's layer list" % path)
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                included = m.group(1)
                beside = os.path.normpath(os.path.join(root, included))
                if os.path.isfile(beside):
                    target = os.path.relpath(beside, src).replace(os.sep, "/")
                elif os.path.isfile(os.path.join(src, included)):
                    target = os.path.normpath(included).replace(os.sep, "/")
                elif included.split("/")[0] in ours and "/" in included:
                    problems.append("src/%s:%d: %s names no file under src" % (path, number, included))
                    continue
                else:
                    continue  # a library's header
                if target.startswith("../"):
                    problems.append("src/%s:%d: %s lies outside src" % (path, number, included))
                    continue
                to = folder_of(target, order)
                if to in support and to != where and where not in support:
                    if not is_test_program(path):
                        problems.append("src/%s:%d: includes %s: only the test programs include %s" %
                                        (path, number, included, support[to]))
                    elif support[to].startswith("window") and not has_display(src, where):
                        problems.append("src/%s:%d: includes %s: the tests of %s run without a display" %
                                        (path, number, included, where))
                    continue
                if to is None or to == where or to in allowed[where]:
                    continue  # (a file outside the list is reported as a file of its own)
                if rank[to] > rank[where]:
                    why = "%s is a higher layer than %s" % (to, where)
                else:
                    why = "%s may use only %s" % (where, ", ".join(sorted(allowed[where])) or "itself")
                problems.append("src/%s:%d: includes %s: %s" % (path, number, included, why))
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().split("\n\n")[1])
        return 2
    problems = check(sys.argv[1])
    for p in problems:
        print(p)
    if problems:
        print("%d include(s) or folder(s) break the layer list of README.md" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
