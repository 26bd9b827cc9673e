#!/usr/bin/env python3
"""Checks that every text key the program's sources look up is in the text table.

    check_text_keys.py SOURCE_DIR [TABLE]

Reads every C++ source and header under SOURCE_DIR/src (test files and test
support left out), with comments removed, and collects the text keys it
names:
  - the string literal given to constantText(...), whatever its form;
  - every string literal shaped like a text key: a key prefix of the table
    ("s.", "m.", "t.", "b.", "a.", "pref.", a dialog's prefix...) followed by
    a name, as in the tables of tools, buttons and messages;
  - the keys the code reads by names it builds at run time or keeps in
    tables of bare names (RUNTIME_KEYS below).
Each key must be in TABLE (default SOURCE_DIR/data/constants.ini) with a
non-empty text. Prints every key that is not, with where it is used, and
exits with 1 then.
"""

import os
import re
import sys

# Prefixes of text keys by the use of the text (the table's own prefixes are
# added to these). "c." is not among them: colour settings live in settings.ini.
KEY_PREFIXES = {"s", "m", "t", "b", "a", "pref", "exp", "obj", "url", "img", "sty", "usrpwd"}

# Keys read by names the code makes at run time, or keeps in tables of bare
# names that do not look like keys: each with the source that reads it.
RUNTIME_KEYS = {
    # core/dateutil.cpp: the weekday and month names of the date formats
    **{k: "src/core/dateutil.cpp" for k in (
        "sunF monF tueF wedF thuF friF satF sun mon tue wed thu fri sat "
        "janF febF marF aprF mayF junF julF augF sepF octF novF decF "
        "jan feb mar apr may jun jul aug sep oct nov dec").split()},
    # core/dateutil.cpp: the Japanese eras, read as jp_era1, jp_era2, ... up to the first gap
    "jp_era1": "src/core/dateutil.cpp",
}

# A literal that names a file is no key, whatever its first letters.
FILE_NAME = re.compile(r"\.(png|gif|jpe?g|ico|svg|html?|css|js|txt|ini|sql|zip|vesk|r7db|dic|cpp|h)$")
KEY_SHAPE = re.compile(r"^([a-z]+)\.[^\s\"%]+$")
LOOKUP = re.compile(r"\bconstantText\s*\(\s*$")


def is_test_file(name):
    base = os.path.basename(name)
    return base.endswith("_test.cpp") or base.endswith("_test.h") or "test" in base.lower()


def literals(text):
    """(literal, line, text before it on the same statement) for each string literal, comments skipped."""
    out = []
    i, n, line = 0, len(text), 1
    code = []  # the code read so far without comments and literals
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            code.append(c)
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            end = n if end < 0 else end + len(delim) + 2
            line += text.count("\n", i, end)
            i = end
            code.append('""')
        elif c == '"' or c == "'":
            j = i + 1
            value = []
            while j < n and text[j] != c and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    value.append(text[j:j + 2])
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            if c == '"':
                before = "".join(code[-200:])
                out.append(("".join(value), line, before))
                code.append('""')
            i = j + 1
        else:
            code.append(c)
            i += 1
    return out


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for raw in f.read().splitlines():
            if not raw or raw[0] in "#;" or "=" not in raw:
                continue
            key, value = raw.split("=", 1)
            if key.endswith("$"):
                key = key[:-1]
            table[key] = value
    return table


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    source_dir = sys.argv[1]
    table_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(source_dir, "data", "constants.ini")
    table = read_table(table_path)
    prefixes = set(KEY_PREFIXES) | {k.split(".", 1)[0] for k in table if "." in k and k.split(".", 1)[0].islower()}
    used = dict(RUNTIME_KEYS)
    for folder, dirs, files in os.walk(os.path.join(source_dir, "src")):
        dirs[:] = sorted(d for d in dirs if d not in ("bench", "fuzz"))
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")) or is_test_file(name):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            where = os.path.relpath(path, source_dir)
            for value, line, before in literals(text):
                shaped = KEY_SHAPE.match(value)
                if LOOKUP.search(before) or (shaped and shaped.group(1) in prefixes and not FILE_NAME.search(value)):
                    used.setdefault(value, "%s:%d" % (where, line))
    missing = sorted((k, w) for k, w in used.items() if not table.get(k))
    for key, where in missing:
        state = "has an empty text" if key in table else "is missing"
        print("text key %s %s in %s (used at %s)" % (key, state, os.path.relpath(table_path, source_dir), where))
    print("%d text keys used, %d not in the table" % (len(used), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
