#!/usr/bin/env python3
"""Tests of run_on_private_display.sh with a stand-in X server on PATH."""

import os
import stat
import subprocess
import tempfile
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_on_private_display.sh")

# A server that reports display 99 and then ignores SIGTERM, as one Xvfb did
# on a loaded machine: the test run must still end.
STUBBORN_SERVER = """#!/bin/bash
trap '' TERM
echo 99 >&3
exec 3>&-
while true; do sleep 1; done
"""


class PrivateDisplayTest(unittest.TestCase):
    def run_with_server(self, server_text, command):
        with tempfile.TemporaryDirectory() as folder:
            server = os.path.join(folder, "Xvfb")
            with open(server, "w") as f:
                f.write(server_text)
            os.chmod(server, stat.S_IRWXU)
            env = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])
            started = time.monotonic()
            result = subprocess.run([SCRIPT] + command, env=env, capture_output=True, text=True,
                                    timeout=60)
            return result, time.monotonic() - started

    def test_a_server_that_ignores_term_is_ended_by_force(self):
        result, seconds = self.run_with_server(STUBBORN_SERVER, ["sh", "-c", 'echo "$DISPLAY"; exit 3'])
        self.assertEqual(result.stdout.strip(), ":99")
        self.assertEqual(result.returncode, 3, "the command's own status is the script's")
        self.assertLess(seconds, 30)


if __name__ == "__main__":
    unittest.main()
