#!/usr/bin/env python3
"""Tests of check_layers.py on a small source tree of its own."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

README = """# Fixture

## Layout

Lowest layer first.

- `src/base` (uses nothing) the lowest
- `src/mid/model` (uses base) the headless half of mid
- `src/mid` (uses mid/model) shows it
- `src/side` (uses base) beside mid
- `src/top` (uses mid, side) the program
- `data/` not a source folder

## Development

- `src/late` (uses top) outside the layout section: not a layer
"""

GOOD = {
    "base/a.h": '#pragma once\n#include <string>\n#include "gtest/gtest.h"\n',
    "base/a.cpp": '#include "base/a.h"\n#include "a.h"\n#include "table.inc"\n',
    "base/table.inc": "1, 2,\n",
    "mid/model/m.h": '#include "base/a.h"\n',
    "mid/m.cpp": '#include "mid/model/m.h"\n#include "base/a.h"\nclass Top;  // a forward declaration\n',
    "top/t.cpp": '#include "mid/m.h"\n#include "side/s.h"\n#include "base/a.h"\n',
    "top/main/main.cpp": '#include "top/t.h"\n',
    "top/t.h": "",
    "mid/m.h": "",
    "side/s.h": "",
}


class CheckLayersTest(unittest.TestCase):
    def run_checker(self, files, readme=README):
        with tempfile.TemporaryDirectory() as top:
            with open(os.path.join(top, "README.md"), "w") as f:
                f.write(readme)
            for path, text in files.items():
                full = os.path.join(top, "src", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECKER, top], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_passes_a_tree_that_keeps_to_the_list(self):
        code, out = self.run_checker(GOOD)
        self.assertEqual(code, 0, out)

    def test_names_file_and_line_of_each_include_that_breaks_the_list(self):
        files = dict(GOOD)
        files.update({
            # up a layer, on line 2
            "base/a.cpp": '#include "base/a.h"\n#include "mid/m.h"\n',
            # across: side sits below mid in the list but does not use it
            "side/s.cpp": '// #include "mid/m.h" in a comment is no include\n#include "mid/m.h"\n',
            # the headless half reaching into the half that shows
            "mid/model/m.cpp": '#include "mid/m.h"\n',
            # beside the file, but a higher layer's file all the same
            "mid/model/up.cpp": '#include "../../top/t.h"\n',
            "mid/gone.cpp": '#include "base/missing.h"\n',
            "late/l.cpp": "",
        })
        code, out = self.run_checker(files)
        self.assertEqual(code, 1, out)
        self.assertIn("src/base/a.cpp:2: includes mid/m.h: mid is a higher layer than base", out)
        self.assertIn("src/side/s.cpp:2: includes mid/m.h: side may use only base", out)
        self.assertIn("src/mid/model/m.cpp:1: includes mid/m.h: mid is a higher layer than mid/model", out)
        self.assertIn("src/mid/model/up.cpp:1: includes ../../top/t.h: top is a higher layer", out)
        self.assertIn("src/mid/gone.cpp:1: base/missing.h names no file under src", out)
        self.assertIn("src/late/l.cpp: its folder is not in the README's layer list", out)
        self.assertNotIn("s.cpp:1", out)
        self.assertEqual(out.count("src/"), 6, out)

    def test_only_test_programs_include_test_support_and_only_display_ones_the_window_part(self):
        readme = README.replace("- `data/`", "- `src/support` (test support; uses base) shared by tests\n"
                                "- `src/support/window` (window test support; uses support, mid) for window tests\n"
                                "- `data/`")
        files = dict(GOOD)
        files.update({
            "support/s.h": '#include "base/a.h"\n',
            "support/window/w.h": '#include "support/s.h"\n#include "mid/m.h"\n',
            "mid/CMakeLists.txt": "quenvel_library(NAME mid DEPS base DISPLAY)\n",
            "base/CMakeLists.txt": "quenvel_library(NAME base)\n",
            "base/a_test.cpp": '#include "support/s.h"\n#include "support/window/w.h"\n',
            "base/fuzz/target.cpp": '#include "support/s.h"\n',
            "mid/m_test.cpp": '#include "support/s.h"\n#include "support/window/w.h"\n',
            "mid/shared_test.h": '#include "support/s.h"\n#include "support/window/w.h"\n',
            "top/t.cpp": '#include "mid/m.h"\n#include "support/s.h"\n',
        })
        code, out = self.run_checker(files, readme)
        self.assertEqual(code, 1, out)
        self.assertIn("src/base/a_test.cpp:2: includes support/window/w.h: the tests of base run without a display",
                      out)
        self.assertIn("src/top/t.cpp:2: includes support/s.h: only the test programs include test support", out)
        self.assertEqual(out.count("src/"), 2, out)

    def test_a_use_of_a_folder_listed_later_is_itself_an_error(self):
        readme = README.replace("`src/mid` (uses mid/model)", "`src/mid` (uses mid/model, top)")
        code, out = self.run_checker(GOOD, readme)
        self.assertEqual(code, 1, out)
        self.assertIn("mid uses top, which is not listed before it", out)


if __name__ == "__main__":
    unittest.main()
