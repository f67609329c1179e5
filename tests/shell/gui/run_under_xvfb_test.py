#!/usr/bin/env python3
"""The window tests' wrapper (run-under-xvfb.sh) gives each run a temporary
folder of its own and leaves nothing of it behind: not when the test ends,
and not when ctest ends it at its time limit by killing its whole process
tree, which no trap outlives. The test here is a shell program that makes
a home folder with settings (one of its folders read-only, as the install
smoke test makes the installed copy) and then ends or waits to be killed."""

import os
import pathlib
import signal
import subprocess
import tempfile
import time
import unittest

WRAPPER = pathlib.Path(__file__).resolve().parent / "run-under-xvfb.sh"

# Makes a home folder in the temporary folder, names it and says so.
MAKE_HOME = r"""
home=$(mktemp -d) || exit 1
mkdir -p "$home/config/Lumivaret" "$home/data/web" || exit 1
echo saved >"$home/config/Lumivaret/settings"
echo stored >"$home/data/web/storage"
chmod -R a-w "$home/data" || exit 1
echo "$home"
"""


def wait_until(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


class RunUnderXvfbTest(unittest.TestCase):
    def setUp(self):
        self.outside = tempfile.mkdtemp(prefix="lumivaret-wrapper-test-")
        self.environment = dict(os.environ, TMPDIR=self.outside)

    def tearDown(self):
        subprocess.run(["chmod", "-R", "u+w", self.outside], check=False)
        subprocess.run(["rm", "-rf", self.outside], check=False)

    def left_behind(self):
        # The watcher may be removing the folder while this lists it: os.walk
        # skips a folder that is gone by the time it is read, where rglob fails.
        found = []
        for folder, subfolders, files in os.walk(self.outside):
            found += [os.path.relpath(os.path.join(folder, name), self.outside) for name in subfolders + files]
        return sorted(found)

    def test_the_display_does_not_start_afresh_when_its_last_client_leaves(self):
        # A server that starts afresh drops the clients connecting at that
        # moment, and clears the root window's properties: one set by a
        # client that has left is still there for the next.
        script = ("xprop -root -f _LUMIVARET_KEPT 8s -set _LUMIVARET_KEPT kept && "
                  "xprop -root _LUMIVARET_KEPT")
        run = subprocess.run([str(WRAPPER), "sh", "-c", script], env=self.environment,
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('"kept"', run.stdout)

    def test_a_run_that_ends_leaves_nothing(self):
        run = subprocess.run([str(WRAPPER), "sh", "-c", MAKE_HOME], env=self.environment,
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        home = run.stdout.strip()
        self.assertTrue(home.startswith(self.outside + "/"), f"the home folder {home} is not in the temporary folder")
        self.assertEqual(self.left_behind(), [])

    def test_a_run_killed_at_its_time_limit_leaves_nothing(self):
        # A session of its own, so the whole run can be killed at once.
        run = subprocess.Popen([str(WRAPPER), "sh", "-c", MAKE_HOME + "exec sleep 300"], env=self.environment,
                               stdout=subprocess.PIPE, text=True, start_new_session=True)
        try:
            home = run.stdout.readline().strip()
            self.assertTrue(home and os.path.isdir(home), f"no home folder was made: {home!r}")
        finally:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
            run.stdout.close()
        self.assertTrue(wait_until(lambda: not self.left_behind()),
                        f"left in the temporary folder: {self.left_behind()}")


if __name__ == "__main__":
    unittest.main()
