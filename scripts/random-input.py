#!/usr/bin/env python3
"""Starts a program and drives the X display in DISPLAY with random user
input for a while: clicks (left, right, double), drags, keys and key
combinations, typed English and Chinese text, and now and then a new size
for the window in front, so the ribbon's panels collapse and open again.

    random-input.py --seconds 180 --seed 7 [--log FILE] [--program-log FILE]
                    [--window-name NAME] [--question-name QUESTION]
                    -- PROGRAM [ARGUMENT...]

The input starts once the program shows a window named NAME (default
"Lumivaret"). A program that the input closes and that ends with status 0
is started again, with the next seed; when the time is up it is asked to
end with SIGTERM and must end with status 0. One that is still open 20 s
later passes only while it shows its question about unsaved edits (a
window of its own named QUESTION, default "Lumivaret") and that window
answers the window manager's ping (_NET_WM_PING): a program that is
stopped, hangs, or stays open without asking fails. It is killed either
way. Every run's exit status is collected: a run that ends with another
status or by a signal (a crash, a sanitizer's abort), or that is still open
without its question, ends the input, and the driver exits with status 1.
The same seed gives the same input. Each action and each start and end of
the program is written to the log (standard output by default) with the
time since the start, so the input before a finding can be read back; the
program's own output goes to --program-log (appended).

Chinese characters are put on spare key codes of the display's keymap
first (xmodmap), as the end-to-end test does, so that xdotool types them
as keys of their own.
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import re
import select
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


def process_stopped(pid):
    """Whether the process is stopped (SIGSTOP, a debugger): it can neither
    end nor answer anything until it is let go on."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            # The state follows the command's name, which is in brackets and
            # may hold blanks and brackets itself.
            state = stat.read().rpartition(")")[2].split()[0]
    except (OSError, IndexError):
        return False
    return state in ("T", "t")


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# A window that has gone meanwhile makes an X error, which by default ends
# this process: errors are ignored (the ping then simply gets no answer).
_ignore_x_errors = _X_ERROR_HANDLER(lambda display, error: 0)


def _xlib():
    library = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XCloseDisplay.argtypes = [ctypes.c_void_p]
    library.XDefaultRootWindow.restype = ctypes.c_ulong
    library.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XGetWMProtocols.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_int)]
    library.XFree.argtypes = [ctypes.c_void_p]
    library.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_Event)]
    library.XFlush.argtypes = [ctypes.c_void_p]
    library.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.XPending.argtypes = [ctypes.c_void_p]
    library.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    library.XConnectionNumber.argtypes = [ctypes.c_void_p]
    library.XSetErrorHandler.restype = ctypes.c_void_p
    library.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    return library


def answers_ping(window, seconds=5.0):
    """Sends the window manager's ping (_NET_WM_PING) to the window and
    waits up to `seconds` for its answer, which a window that takes the
    ping sends to the root window while its program's event loop runs: a
    stopped or hung program never answers."""
    xlib = _xlib()
    xlib.XSetErrorHandler(_ignore_x_errors)
    display = xlib.XOpenDisplay(None)
    if not display:
        return False
    try:
        protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        ping = xlib.XInternAtom(display, b"_NET_WM_PING", 0)
        listed = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_int(0)
        if not xlib.XGetWMProtocols(display, window, ctypes.byref(listed), ctypes.byref(count)):
            return False
        takes_ping = ping in listed[:count.value]
        xlib.XFree(listed)
        if not takes_ping:
            return False
        # The answer goes to the root window for the window manager; its
        # substructure notifications bring a copy here.
        root = xlib.XDefaultRootWindow(display)
        xlib.XSelectInput(display, root, _SUBSTRUCTURE_NOTIFY_MASK)
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = ping
        event.xclient.data[1] = 0
        event.xclient.data[2] = window
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XSync(display, 0)
        deadline = time.monotonic() + seconds
        while True:
            while xlib.XPending(display) > 0:
                xlib.XNextEvent(display, ctypes.byref(event))
                answer = event.xclient
                if (event.type == _CLIENT_MESSAGE and answer.message_type == protocols
                        and answer.data[0] == ping and answer.data[2] == window):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([xlib.XConnectionNumber(display)], [], [], min(left, 0.1))
    finally:
        xlib.XCloseDisplay(display)


def question_answered(pid, name):
    """None when the program shows its question about unsaved edits (a
    visible window of its own named `name`) and that window answers the
    window manager's ping; otherwise what is wrong."""
    result = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                  "^%s$" % re.escape(name)])
    windows = [int(window) for window in result.stdout.split() if window.isdigit()]
    if not windows:
        return "without its question about unsaved edits (no window \"%s\")" % name
    if any(answers_ping(window) for window in windows):
        return None
    return "and its question does not answer the window manager's ping"


class Runs:
    """Starts the program again and again for the given time, with the
    input driven while it runs, and collects the exit status of each run.
    `failure` names the first run that ended badly; the runs stop there."""

    # How long a start may take (the sanitizers slow it down), and how
    # long the program may take to end after SIGTERM.
    START_SECONDS = 60.0
    TERM_SECONDS = 20.0

    def __init__(self, command, seconds, seed, log, program_log=None, window_name="Lumivaret",
                 driver=Driver, shown=window_shown, question_name="Lumivaret", question=question_answered):
        self.command = command
        self.seconds = seconds
        self.seed = seed
        self.log = log
        self.program_log = program_log
        self.window_name = window_name
        self.driver = driver
        self.shown = shown
        self.question_name = question_name
        self.question = question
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
            # Only a question about unsaved edits may keep it open, and
            # only while the program answers.
            wrong = self.still_open(process.pid)
            process.kill()
            process.wait()
            if wrong is None:
                self.note("the program was still open %g s after SIGTERM, asking about unsaved edits and "
                          "answering the window manager's ping; it was killed" % self.TERM_SECONDS)
            else:
                self.failure = "the program was still open %g s after SIGTERM %s (pid %d); it was killed" % (
                    self.TERM_SECONDS, wrong, process.pid)
                self.note(self.failure)
            return
        if process.returncode == 0:
            self.note("the program ended on SIGTERM (status 0)")
        else:
            self.fail(process, " after SIGTERM")

    def still_open(self, pid):
        """None when a program still open after SIGTERM is asking about
        unsaved edits and answering; otherwise what is wrong."""
        if process_stopped(pid):
            return "and stopped"
        return self.question(pid, self.question_name)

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
    parser.add_argument("--question-name", default="Lumivaret",
                        help="the exact name of the program's question about unsaved edits")
    parser.add_argument("command", nargs="+", help="the program and its arguments")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("random-input.py: no DISPLAY")
    log = open(options.log, "a") if options.log else sys.stdout
    runs = Runs(options.command, options.seconds, options.seed, log, options.program_log, options.window_name,
                question_name=options.question_name)
    runs.note("seed %d, %g seconds" % (options.seed, options.seconds))
    runs.run()
    print("random input: %g s, %d start(s) of the program" % (options.seconds, runs.starts))
    if runs.failure:
        print(runs.failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
