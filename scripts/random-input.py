#!/usr/bin/env python3
"""Starts a program and drives the X display in DISPLAY with random user
input for a while: clicks (left, right, double), drags, keys and key
combinations, typed English and Chinese text, and now and then a new size
for the window in front, so the ribbon's panels collapse and open again.

    random-input.py --seconds 180 --seed 7 [--log FILE] [--program-log FILE]
                    [--window-name NAME] -- PROGRAM [ARGUMENT...]

The input starts once the program shows a window named NAME (default
"Lumivaret"). A program that the input closes and that ends with status 0
is started again, with the next seed; when the time is up it is asked to
end with SIGTERM and must end with status 0 (one that is still open 20 s
later, held by a question about an unsaved edit, is killed). Every run's
exit status is collected: a run that ends with another status or by a
signal (a crash, a sanitizer's abort) ends the input, and the driver exits
with status 1. The same seed gives the same input. Each action and each
start and end of the program is written to the log (standard output by
default) with the time since the start, so the input before a finding can
be read back; the program's own output goes to --program-log (appended).

Chinese characters are put on spare key codes of the display's keymap
first (xmodmap), as the end-to-end test does, so that xdotool types them
as keys of their own.
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import time

SCREEN = (1280, 860)
# Key codes without a key on the display's keyboard.
SPARE_KEYCODES = list(range(200, 250))

KEYS = [
    "Escape", "Return", "Tab", "shift+Tab", "BackSpace", "Delete", "Up", "Down", "Left", "Right",
    "Home", "End", "Prior", "Next", "space", "F2", "F3", "F4", "F6", "shift+F6", "F7", "F8",
    "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+y", "ctrl+s", "ctrl+f", "ctrl+g", "ctrl+k",
    "ctrl+l", "ctrl+m", "ctrl+w", "ctrl+Left", "ctrl+Right", "ctrl+n", "ctrl+o", "alt+F4", "Menu",
]
ENGLISH = ["function", "end", "if", "return", "var", "array(1, 2)", "x = a + b", "messagebox(\"hi\")", "xxk",
           "// note", "(", ")", "\"", "."]
CHINESE = ["功能", "结束", "如果", "返回", "消息框", "你好", "世界", "日程", "问候", "变量", "，", "。"]


def run(arguments):
    return subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


class Driver:
    def __init__(self, seed, note):
        self.random = random.Random(seed)
        self.note = note
        self.mapped = {}

    def xdotool(self, *arguments):
        run(["xdotool", *map(str, arguments)])

    def point(self):
        return self.random.randrange(SCREEN[0]), self.random.randrange(SCREEN[1])

    def click(self):
        x, y = self.point()
        button = self.random.choices([1, 3, 2], weights=[8, 2, 1])[0]
        repeat = 2 if self.random.random() < 0.2 else 1
        self.note("click %d,%d button %d x%d" % (x, y, button, repeat))
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", 80, button)

    def drag(self):
        (x, y), (to_x, to_y) = self.point(), self.point()
        self.note("drag %d,%d -> %d,%d" % (x, y, to_x, to_y))
        self.xdotool("mousemove", x, y, "mousedown", 1, "mousemove", to_x, to_y, "mouseup", 1)

    def key(self):
        key = self.random.choice(KEYS)
        self.note("key " + key)
        self.xdotool("key", "--delay", 40, key)

    def map_characters(self, text):
        wanted = [c for c in dict.fromkeys(text) if ord(c) > 127 and c not in self.mapped]
        if not wanted:
            return
        if len(self.mapped) + len(wanted) > len(SPARE_KEYCODES):
            self.mapped = {}
            wanted = [c for c in dict.fromkeys(text) if ord(c) > 127]
        arguments = []
        for character in wanted:
            keycode = SPARE_KEYCODES[len(self.mapped)]
            self.mapped[character] = keycode
            arguments += ["-e", "keycode %d = U%04X U%04X" % (keycode, ord(character), ord(character))]
        run(["xmodmap", *arguments])
        # Programs read the new keymap when the server announces it.
        time.sleep(0.3)

    def type(self):
        words = CHINESE if self.random.random() < 0.5 else ENGLISH
        text = "".join(self.random.choice(words) for _ in range(self.random.randint(1, 3)))
        self.note("type " + text)
        self.map_characters(text)
        self.xdotool("type", "--delay", 30, text)

    def resize(self):
        width, height = self.random.randint(700, SCREEN[0]), self.random.randint(400, SCREEN[1])
        self.note("resize the active window to %dx%d" % (width, height))
        window = run(["xdotool", "getactivewindow"]).stdout.strip()
        if window:
            self.xdotool("windowsize", window, width, height)

    def step(self):
        action = self.random.choices([self.click, self.key, self.type, self.drag, self.resize],
                                     weights=[45, 30, 15, 5, 3])[0]
        action()
        time.sleep(self.random.uniform(0.05, 0.4))


def describe_status(status):
    """A process's end as Popen gives it: a negative status is a signal."""
    if status < 0:
        try:
            name = signal.Signals(-status).name
        except ValueError:
            name = "signal %d" % -status
        return "was ended by %s" % name
    return "ended with status %d" % status


def window_shown(pid, name):
    result = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", name])
    return result.returncode == 0 and bool(result.stdout.split())


class Runs:
    """Starts the program again and again for the given time, with the
    input driven while it runs, and collects the exit status of each run.
    `failure` names the first run that ended badly; the runs stop there."""

    # How long a start may take (the sanitizers slow it down), and how
    # long the program may take to end after SIGTERM.
    START_SECONDS = 60.0
    TERM_SECONDS = 20.0

    def __init__(self, command, seconds, seed, log, program_log=None, window_name="Lumivaret",
                 driver=Driver, shown=window_shown):
        self.command = command
        self.seconds = seconds
        self.seed = seed
        self.log = log
        self.program_log = program_log
        self.window_name = window_name
        self.driver = driver
        self.shown = shown
        self.start = time.monotonic()
        self.starts = 0
        self.failure = None

    def note(self, text):
        self.log.write("%8.2f %s\n" % (time.monotonic() - self.start, text))
        self.log.flush()

    def left(self):
        return self.seconds - (time.monotonic() - self.start)

    def run(self):
        while self.failure is None and self.left() > 0:
            self.run_once()
        return self.failure is None

    def run_once(self):
        output = open(self.program_log, "a") if self.program_log else None
        try:
            process = subprocess.Popen(self.command, stdout=output, stderr=subprocess.STDOUT if output else None)
        finally:
            if output:
                output.close()
        self.starts += 1
        seed = self.seed + self.starts - 1
        self.note("the program started (pid %d), seed %d" % (process.pid, seed))
        try:
            # The start itself is slow under the sanitizers; the input waits
            # for the main window.
            deadline = time.monotonic() + self.START_SECONDS
            while process.poll() is None and not self.shown(process.pid, self.window_name):
                if time.monotonic() > deadline:
                    self.note("no window \"%s\" after %g s; the input starts anyway"
                              % (self.window_name, self.START_SECONDS))
                    break
                time.sleep(0.1)
            driver = self.driver(seed, self.note)
            while process.poll() is None and self.left() > 0:
                driver.step()
            if process.poll() is None:
                self.end(process)
            elif process.returncode == 0:
                self.note("the program was closed by the input (status 0)")
            else:
                self.fail(process, "")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def end(self, process):
        """Time is up: the program is asked to end as a desktop would."""
        self.note("time is up: SIGTERM to the program")
        process.terminate()
        try:
            process.wait(timeout=self.TERM_SECONDS)
        except subprocess.TimeoutExpired:
            # A question about an unsaved edit keeps it open.
            process.kill()
            process.wait()
            self.note("the program was still open %g s after SIGTERM; it was killed" % self.TERM_SECONDS)
            return
        if process.returncode == 0:
            self.note("the program ended on SIGTERM (status 0)")
        else:
            self.fail(process, " after SIGTERM")

    def fail(self, process, when):
        self.failure = "the program %s%s (pid %d)" % (describe_status(process.returncode), when, process.pid)
        self.note(self.failure)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=180)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--log", help="write the actions here instead of to standard output")
    parser.add_argument("--program-log", help="append the program's output here")
    parser.add_argument("--window-name", default="Lumivaret", help="the input starts once this window is shown")
    parser.add_argument("command", nargs="+", help="the program and its arguments")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("random-input.py: no DISPLAY")
    log = open(options.log, "a") if options.log else sys.stdout
    runs = Runs(options.command, options.seconds, options.seed, log, options.program_log, options.window_name)
    runs.note("seed %d, %g seconds" % (options.seed, options.seconds))
    runs.run()
    print("random input: %g s, %d start(s) of the program" % (options.seconds, runs.starts))
    if runs.failure:
        print(runs.failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
