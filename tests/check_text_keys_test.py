#!/usr/bin/env python3
"""Tests of check_text_keys.py on a small source tree of its own."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_text_keys.py")

SOURCE = r'''
// constantText("s.OnlyInAComment") is no lookup, nor is /* "m.InABlock" */
static const Item tools[] = {{1, "new.png", "t.FromATable"}, {2, "t.png", ""}};
wxString a = constantText("lang");
wxString b = constantText(  "s.Present");
wxString c = constantText("s.Empty");
wxString d = wxString::Format("s.%d", 3) + "s.Has Blank" + "c.caption";
const char* e = "network.proxy.http";
const char* f = "exp.Title";  // a prefix of the table's own
'''


class CheckTextKeysTest(unittest.TestCase):
    def run_checker(self, source, table):
        with tempfile.TemporaryDirectory() as top:
            os.makedirs(os.path.join(top, "src", "core"))
            os.makedirs(os.path.join(top, "data"))
            with open(os.path.join(top, "src", "core", "a.cpp"), "w") as f:
                f.write(source)
            with open(os.path.join(top, "src", "core", "a_test.cpp"), "w") as f:
                f.write('constantText("s.OnlyInATest");')
            with open(os.path.join(top, "data", "constants.ini"), "w") as f:
                f.write(table)
            done = subprocess.run([sys.executable, CHECKER, top], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_names_each_key_that_the_table_lacks_or_leaves_empty(self):
        code, out = self.run_checker(SOURCE, "s.Present=here\ns.Empty=\n" + "jp_era1=x\n")
        self.assertEqual(code, 1, out)
        for key in ("t.FromATable", "lang", "s.Empty", "exp.Title", "sunF"):
            self.assertIn("text key %s " % key, out)
        self.assertIn("s.Empty has an empty text", out)
        self.assertIn("src/core/a.cpp:3", out)  # where the table entry is
        for word in ("OnlyInAComment", "InABlock", "OnlyInATest", "s.Present", "t.png", "c.caption",
                     "network.proxy", "Has Blank", "jp_era1"):
            self.assertNotIn(word, out.replace("text keys used", ""))

    def test_passes_when_the_table_has_every_key(self):
        dates = ("sunF monF tueF wedF thuF friF satF sun mon tue wed thu fri sat janF febF marF aprF mayF "
                 "junF julF augF sepF octF novF decF jan feb mar apr may jun jul aug sep oct nov dec").split()
        table = "".join("%s=%s\n" % (k, k) for k in dates + ["jp_era1", "lang", "s.Present", "s.Empty",
                                                              "t.FromATable", "exp.Title$"])
        code, out = self.run_checker(SOURCE, table)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
