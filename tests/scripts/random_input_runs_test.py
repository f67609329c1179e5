#!/usr/bin/env python3
"""The random-input driver's runs of a program (scripts/random-input.py):
every run's exit status is collected, whether the program ends by itself
while the input goes on, before its window is shown, or when it is asked to
end at the time's end. Only a run that ends with status 0 passes, or one
still open after SIGTERM that shows its question about unsaved edits and
answers the window manager's ping while it does. The program here is a
small Python program that ends as each case says, and the input is a
stand-in that touches no display; its question is a file, and the ping a
signal that it answers with a file while it runs.

With a display (the test random_input_question_on_display), the question
check itself is tried on real windows: a GTK window that answers the
window manager's ping, one named otherwise, one whose program hangs and
one that is stopped."""

import importlib.util
import io
import os
import pathlib
import shutil
import signal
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
    says. ask() shows its question about unsaved edits (a file named by
    the process id and ".question"); it answers a ping (SIGUSR1) with a
    file named by the process id and ".pong"."""
    setup, _, rest = code.rpartition("|")
    ready = "open(os.path.join(%r, str(os.getpid())), 'w').close()" % folder
    helpers = ("def ask(*a): open(os.path.join(%r, '%%d.question' %% os.getpid()), 'w').close()\n"
               "def pong(*a): open(os.path.join(%r, '%%d.pong' %% os.getpid()), 'w').close()" % (folder, folder))
    return [sys.executable, "-c", "\n".join(("import os, signal, sys, time", helpers,
                                             "signal.signal(signal.SIGTERM, lambda *a: os._exit(0))",
                                             "signal.signal(signal.SIGUSR1, pong)",
                                             setup, ready, rest))]


def question(folder):
    """The stand-in for the question check on the display: the question's
    file, and a ping (SIGUSR1) answered within a second."""
    def check(pid, name):
        if not os.path.exists(os.path.join(folder, "%d.question" % pid)):
            return "without its question about unsaved edits"
        os.kill(pid, signal.SIGUSR1)
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            if os.path.exists(os.path.join(folder, "%d.pong" % pid)):
                return None
            time.sleep(0.02)
        return "and its question does not answer the window manager's ping"
    return check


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
    ("kept open by its question after SIGTERM, answering", "signal.signal(signal.SIGTERM, ask)|time.sleep(60)", 0.5,
     None, False),
    ("still open after SIGTERM without a question", "signal.signal(signal.SIGTERM, signal.SIG_IGN)|time.sleep(60)",
     0.5, "the program was still open 2 s after SIGTERM without its question about unsaved edits", False),
    ("stopped with SIGSTOP", "|os.kill(os.getpid(), signal.SIGSTOP)", 0.5,
     "the program was still open 2 s after SIGTERM and stopped", False),
    ("stopped with SIGSTOP while it asks", "signal.signal(signal.SIGTERM, lambda *a: (ask(), os.kill(os.getpid(), "
     "signal.SIGSTOP)))|time.sleep(60)", 0.5, "the program was still open 2 s after SIGTERM and stopped", False),
    ("asks after SIGTERM but no longer answers", "signal.signal(signal.SIGTERM, ask); "
     "signal.signal(signal.SIGUSR1, signal.SIG_IGN)|time.sleep(60)", 0.5,
     "the program was still open 2 s after SIGTERM and its question does not answer", False),
]


class RandomInputRunsTest(unittest.TestCase):
    def test_every_exit_status_is_collected(self):
        for name, code, seconds, failure, again in CASES:
            with self.subTest(name):
                log = io.StringIO()
                with tempfile.TemporaryDirectory() as folder:
                    runs = random_input.Runs(program(code, folder), seconds, 1, log, driver=QuietInput,
                                             shown=lambda pid, window: os.path.exists(os.path.join(folder, str(pid))),
                                             question=question(folder))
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


QUESTION_WINDOW = pathlib.Path(__file__).resolve().parent / "question_window.py"


@unittest.skipUnless(os.environ.get("DISPLAY") and shutil.which("xdotool"), "needs a display and xdotool")
class QuestionOnDisplayTest(unittest.TestCase):
    """The real question check: the program's window found by its exact
    name and process, then pinged as the window manager pings it."""

    CASES = [
        ("its question answers the ping", "Lumivaret", "answer", None),
        ("only a window of another name", "TextTools-Lumivaret1.12", "answer",
         "the program was still open 1 s after SIGTERM without its question about unsaved edits"),
        ("its program hangs", "Lumivaret", "hang",
         "the program was still open 1 s after SIGTERM and its question does not answer the window manager's ping"),
        ("its program is stopped", "Lumivaret", "stop", "the program was still open 1 s after SIGTERM and stopped"),
    ]

    def test_a_program_open_after_sigterm_passes_only_while_its_question_answers(self):
        for name, title, then, failure in self.CASES:
            with self.subTest(name):
                log = io.StringIO()
                runs = random_input.Runs([sys.executable, str(QUESTION_WINDOW), title, then], 0.5, 1, log,
                                         driver=QuietInput)
                runs.START_SECONDS = 30.0
                runs.TERM_SECONDS = 1.0
                passed = runs.run()
                self.assertNotIn("the input starts anyway", log.getvalue())
                if failure is None:
                    self.assertTrue(passed, log.getvalue())
                else:
                    self.assertFalse(passed, log.getvalue())
                    self.assertTrue(runs.failure.startswith(failure), runs.failure)


if __name__ == "__main__":
    unittest.main()
