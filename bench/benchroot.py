"""A private installation for one run of the program in a benchmark.

The build's Data folder is also where a run of the program from the build
keeps its state: the settings it writes back (the recent files, the window
layout, the tip of the day, which then opens a second window with a page
process of its own at every later start), the log, the settings and web
history databases and the browser profile. A benchmark starts from the
installation as it is shipped: the build's data files without that state,
with the settings files of the source tree."""
import contextlib
import os
import shutil
import tempfile

SOURCE_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
RUN_STATE = shutil.ignore_patterns("LOG.txt", "Settings.sql*", "WebHistory.sql*", "WebProfile", "*.OLD")


@contextlib.contextmanager
def fresh_root(build, prefix):
    """A folder with the program (a hard link or a copy), its Data folder and
    a private runtime folder "run"; removed afterwards."""
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        binary = os.path.join(root, "quenvel")
        try:
            os.link(os.path.join(build, "quenvel"), binary)
        except OSError:
            shutil.copy2(os.path.join(build, "quenvel"), binary)
        data = os.path.join(root, "Data")
        shutil.copytree(os.path.join(build, "Data"), data, ignore=RUN_STATE)
        for name in ("settings.ini", "project.ini"):
            shutil.copy2(os.path.join(SOURCE_DATA, name), os.path.join(data, name))
        os.mkdir(os.path.join(root, "run"), 0o700)
        yield root
    finally:
        shutil.rmtree(root, ignore_errors=True)
