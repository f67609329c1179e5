#!/usr/bin/env python3
"""The random-input driver's runs of a program (scripts/random-input.py):
every run's exit status is collected, whether the program ends by itself
while the input goes on, before its window is shown, or when it is asked to
end at the time's end. Only a run that ends with status 0 passes; the
program here is a small Python program that ends as each case says, and the
input is a stand-in that touches no display."""

import importlib.util
import io
import os
import pathlib
import sys
import tempfile
import time
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "random-input.py"
spec = importlib.util.spec_from_file_location("random_input", SCRIPT)
random_input = importlib.util.module_from_spec(spec)
spec.loader.exec_module(random_input)


class QuietInput:
    def __init__(self, seed, note):
        self.note = note

    def step(self):
        time.sleep(0.02)


def program(code, folder):
    """The program ends with status 0 on SIGTERM, as the IDE does, unless
    the code says otherwise; it shows its "window" (a file named by its
    process id) once it has set itself up, and then goes on as the code
    says."""
    setup, _, rest = code.rpartition("|")
    ready = "open(os.path.join(%r, str(os.getpid())), 'w').close()" % folder
    return [sys.executable, "-c", "\n".join(("import os, signal, sys, time",
                                             "signal.signal(signal.SIGTERM, lambda *a: os._exit(0))",
                                             setup, ready, rest))]


# Ways a program ends: how it behaves (what it does before "|" comes before
# its window is shown), the seconds of input, the start of the failure
# named (None: none), and whether it was started more than once.
CASES = [
    ("closed by the input, started again", "os._exit(0)", 4.0, None, True),
    ("ends with a status of its own", "time.sleep(0.3); sys.exit(7)", 3.0, "the program ended with status 7", False),
    ("crashes", "time.sleep(0.3); os.kill(os.getpid(), signal.SIGSEGV)", 3.0,
     "the program was ended by SIGSEGV", False),
    ("a sanitizer's abort", "time.sleep(0.3); os.abort()", 3.0, "the program was ended by SIGABRT", False),
    ("ends badly before its window is shown", "sys.exit(9)|", 3.0, "the program ended with status 9", False),
    ("ends on SIGTERM at the time's end", "time.sleep(60)", 0.5, None, False),
    ("ends badly on SIGTERM", "signal.signal(signal.SIGTERM, lambda *a: os._exit(3))|time.sleep(60)", 0.5,
     "the program ended with status 3 after SIGTERM", False),
    ("dies of SIGTERM instead of ending", "signal.signal(signal.SIGTERM, lambda *a: os.kill(os.getpid(), "
     "signal.SIGSEGV))|time.sleep(60)", 0.5, "the program was ended by SIGSEGV after SIGTERM", False),
    ("crashes just as the time is up", "signal.signal(signal.SIGTERM, signal.SIG_IGN)|time.sleep(0.5); os.kill(os.getpid(), signal.SIGSEGV)", 0.5,
     "the program was ended by SIGSEGV", False),
    ("kept open by a question after SIGTERM", "signal.signal(signal.SIGTERM, signal.SIG_IGN)|time.sleep(60)", 0.5,
     None, False),
]


class RandomInputRunsTest(unittest.TestCase):
    def test_every_exit_status_is_collected(self):
        for name, code, seconds, failure, again in CASES:
            with self.subTest(name):
                log = io.StringIO()
                with tempfile.TemporaryDirectory() as folder:
                    runs = random_input.Runs(program(code, folder), seconds, 1, log, driver=QuietInput,
                                             shown=lambda pid, window: os.path.exists(os.path.join(folder, str(pid))))
                    runs.TERM_SECONDS = 2.0
                    passed = runs.run()
                if failure is None:
                    self.assertTrue(passed, log.getvalue())
                    self.assertIsNone(runs.failure)
                else:
                    self.assertFalse(passed, log.getvalue())
                    self.assertTrue(runs.failure.startswith(failure), runs.failure)
                    self.assertIn(runs.failure, log.getvalue())
                self.assertEqual(runs.starts > 1, again, log.getvalue())


if __name__ == "__main__":
    unittest.main()
