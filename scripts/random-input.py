#!/usr/bin/env python3
"""Drives the X display in DISPLAY with random user input for a while:
clicks (left, right, double), drags, keys and key combinations, typed
English and Chinese text, and now and then a new size for the window in
front, so the ribbon's panels collapse and open again.

    random-input.py --seconds 180 --seed 7 [--pid PID] [--log FILE]

The same seed gives the same input. With --pid the driver ends early, with
status 3, once that process has gone. Each action is written to the log
(standard output by default) with the time since the start, so the input
before a finding can be read back.

Chinese characters are put on spare key codes of the display's keymap
first (xmodmap), as the end-to-end test does, so that xdotool types them
as keys of their own.
"""

import argparse
import os
import random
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
    def __init__(self, seed, log):
        self.random = random.Random(seed)
        self.log = log
        self.start = time.monotonic()
        self.mapped = {}

    def note(self, text):
        self.log.write("%8.2f %s\n" % (time.monotonic() - self.start, text))
        self.log.flush()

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


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A process that has ended but not been waited for is gone as well.
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().split(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=180)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--pid", type=int, help="stop once this process has gone")
    parser.add_argument("--log", help="write the actions here instead of to standard output")
    options = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("random-input.py: no DISPLAY")
    log = open(options.log, "a") if options.log else sys.stdout
    driver = Driver(options.seed, log)
    driver.note("seed %d, %g seconds" % (options.seed, options.seconds))
    deadline = time.monotonic() + options.seconds
    while time.monotonic() < deadline:
        if options.pid and not alive(options.pid):
            driver.note("the program has gone")
            return 3
        driver.step()
    driver.note("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
