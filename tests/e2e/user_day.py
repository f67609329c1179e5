#!/usr/bin/env python3
"""A user's day with Lumivaret, end to end.

Starts the real program (a copy of the build's program folder, so its
settings file and backup folders start fresh, with its own XDG folders) and
drives it only through its windows: keys, clicks and typed text sent with
xdotool to the X display given in DISPLAY (run-e2e.sh starts Xvfb and
Openbox). Every step checks what the program shows or writes (window
titles, output rows, files on disk, what the built package and module hold)
and takes a screenshot into the output folder.

Texts that only the program's own controls show (the output pane's rows,
the find list, the caret position in the status bar) and where the
custom-drawn ribbon's buttons are come from the program's shown-text log,
which it writes when LUMIVARET_SHOWN_TEXT_LOG names a file
(shell/core/ShownTextLog.h).

Chinese text is typed through the keyboard: its characters are put on
spare key codes of the display's keymap first (xmodmap), so each one is a
plain key press to the program.

    user_day.py --build BUILD_DIR --output OUTPUT_DIR [--screenshots DIR]

Exit status 0 when every step passed, 1 when a check failed.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

# Command ids of the ribbon buttons the user clicks (shell/api/CommandIds.h).
ID_FILE_OPEN = 57601
ID_KX_COMPILE = 32953
ID_KX_BUILD = 32954
ID_VIEW_MORE = 32821
ID_FILE_RECENT_LIST = 33200
ID_VIEW_LOOKS = 33201
ID_KX_REAL_BAK = 33025
ID_BTN_ENTOCH = 33050
ID_BTN_CHTOEN = 33051
ID_BUTTON_KXSETTING = 32854
ID_KX_BAKMANAGER = 33022

PROGRAM_VERSION_TITLE = "Lumivaret1.12"
APP = "日程"          # the application project, Chinese keywords
MODULE = "TextKit"    # the module project, English keywords

# Keycodes of the display's keymap that the typed Chinese characters take
# over: none is a modifier or a key the test presses by name.
SPARE_KEYCODES = list(range(150, 200)) + list(range(210, 256))


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(predicate, what, timeout=15.0, interval=0.2):
    """Polls until predicate() gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed("timed out waiting for " + what)
        time.sleep(interval)


def run(command, **options):
    return subprocess.run(command, capture_output=True, encoding="utf-8", errors="replace", **options)


def window_facts(window, *options):
    """What xwininfo tells of a window (with its options) as {name: value},
    its title under "title" and the kinds its window type lists under
    "Window type"; empty when the window is gone."""
    lines = run(["xwininfo", "-id", str(window), *options]).stdout.splitlines()
    facts = {}
    for index, line in enumerate(lines):
        title = re.match(r'xwininfo: Window id: \S+ "(.*)"$', line)
        if title:
            facts["title"] = title.group(1)
        elif line.strip() == "Window type:":
            depth = len(line) - len(line.lstrip())
            kinds = []
            for kind in lines[index + 1:]:
                if len(kind) - len(kind.lstrip()) <= depth or ":" in kind:
                    break
                kinds.append(kind.strip())
            facts["Window type"] = kinds
        elif ":" in line:
            name, value = line.split(":", 1)
            facts[name.strip()] = value.strip()
    return facts


# Every title of the main window holds the program's name.
MAIN_WINDOW_NAME = "Lumivaret"


def main_window_among(windows):
    """The main window's id among {id: window_facts(id, "-stats", "-wm")} of
    the program's shown windows, or None. The name alone does not tell it:
    a search by name ignores case, and a window that the toolkit pops up
    (a menu, a tooltip) is named after the program, "lumivaret"; a
    dialog's title may hold the name too. The main window is a normal
    window that the window manager manages (a popup is not managed),
    titled with the name, the largest of them."""
    frames = [(int(facts["Width"]) * int(facts["Height"]), window) for window, facts in windows.items()
              if MAIN_WINDOW_NAME in facts.get("title", "")
              and facts.get("Override Redirect State") == "no"
              and "Normal" in facts.get("Window type", ["Normal"])
              and facts.get("Width", "").isdigit() and facts.get("Height", "").isdigit()]
    return max(frames)[1] if frames else None


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


class Screen:
    """The X display: keys, typed text, clicks, windows, screenshots."""

    def __init__(self, output):
        self.output = output
        self.shots = 0
        self.mapped = {}

    def xdotool(self, *arguments):
        result = run(["xdotool", *map(str, arguments)])
        if result.returncode != 0:
            raise CheckFailed("xdotool %s failed: %s" % (" ".join(map(str, arguments)), result.stderr.strip()))
        return result.stdout.strip()

    def key(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)
        time.sleep(0.15)

    def type(self, text):
        self.map_characters(text)
        self.xdotool("type", "--delay", "40", text)
        time.sleep(0.2)

    def map_characters(self, text):
        """Puts every non-ASCII character of the text on a key of its own."""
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
        result = run(["xmodmap", *arguments])
        check(result.returncode == 0, "xmodmap failed: " + result.stderr)
        # The program reads the new keymap when the server announces it.
        time.sleep(0.4)

    def click(self, x, y, double=False):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.1)
        if double:
            self.xdotool("click", "--repeat", 2, "--delay", 90, 1)
        else:
            self.xdotool("click", 1)
        time.sleep(0.3)

    def park_mouse(self):
        # Away from buttons, so no tooltip covers what the screenshot shows.
        self.xdotool("mousemove", 1275, 855)

    def client_origin(self, window):
        """The screen position of a window's client area's top-left corner."""
        values = window_facts(window)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def active_window_name(self):
        result = run(["xdotool", "getactivewindow", "getwindowname"])
        return result.stdout.strip() if result.returncode == 0 else ""

    def wait_active_window(self, name, timeout=15.0):
        return wait_for(lambda: self.active_window_name() == name, "the window \"%s\" (active: \"%s\")"
                        % (name, self.active_window_name()), timeout)

    def top_windows(self):
        """The visible top-level windows (popups included) with their rectangles."""
        result = run(["xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""])
        windows = {}
        for wid in result.stdout.split():
            geometry = run(["xdotool", "getwindowgeometry", "--shell", wid]).stdout
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            try:
                windows[wid] = tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            except (KeyError, ValueError):
                continue
        return windows

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.output, "%02d-%s.png" % (self.shots, name))
        result = run(["import", "-window", "root", path])
        check(result.returncode == 0, "screenshot failed: " + result.stderr)
        return path

    def pixels(self):
        """The whole screen as (width, height, RGB bytes)."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True).stdout
        fields = []
        position = 0
        while len(fields) < 4:  # magic, width, height, maximum value
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        check(fields[0] == b"P6", "the screenshot is not a PPM picture")
        return int(fields[1]), int(fields[2]), data[position + 1:]


class ShownTextLog:
    """The program's shown-text log: '<kind>\\t<text>' lines."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        if not os.path.exists(self.path):
            return []
        with open(self.path, encoding="utf-8") as file:
            rows = []
            for line in file.read().split("\n"):
                if "\t" in line:
                    kind, text = line.split("\t", 1)
                    text = text.replace("\\t", "\t").replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\")
                    rows.append((kind, text))
            return rows

    def set_mark(self):
        """Later reads see only what is shown from now on."""
        self.mark = len(self.lines())

    def since_mark(self, *kinds):
        return [text for kind, text in self.lines()[self.mark:] if not kinds or kind in kinds]

    def ribbon(self):
        """The last written ribbon geometry: {command id: (x, y, w, h)} and the tab row."""
        rows = self.lines()
        start = max((i for i, (kind, _) in enumerate(rows) if kind == "ribbon-tabs"), default=None)
        check(start is not None, "the program wrote no ribbon geometry")
        tabs = tuple(map(int, rows[start][1].split()))
        buttons = {}
        for kind, text in rows[start + 1:]:
            if kind == "ribbon-button":
                values = list(map(int, text.split()))
                buttons[values[0]] = tuple(values[1:])
            elif kind == "ribbon-tabs":
                break
        return tabs, buttons

    def last_caret(self):
        carets = [text for kind, text in self.lines() if kind == "caret"]
        return tuple(map(int, carets[-1].split())) if carets else None


class Ide:
    """One run of the program."""

    def __init__(self, day, name):
        self.day = day
        self.screen = day.screen
        self.log = ShownTextLog(os.path.join(day.work, "shown-text.log"))
        self.process = None
        self.name = name

    def start(self):
        if os.path.exists(self.log.path):
            os.remove(self.log.path)
        environment = dict(os.environ)
        environment.update({
            "XDG_CONFIG_HOME": self.day.config_home,
            "XDG_DATA_HOME": self.day.data_home,
            "LUMIVARET_SHOWN_TEXT_LOG": self.log.path,
            # The program writes "idle" once its window is shown and its
            # start is done.
            "LUMIVARET_REPORT_IDLE": "1",
            "LANG": "C.UTF-8",
        })
        program_log = os.path.join(self.day.output, "program-%s.log" % self.name)
        with open(program_log, "w") as output:
            self.process = subprocess.Popen([os.path.join(self.day.program_folder, "lumivaret")], env=environment,
                                            cwd=self.day.work, stdout=output, stderr=subprocess.STDOUT)
        self.wait_main_window(PROGRAM_VERSION_TITLE)
        wait_for(lambda: any(kind == "ribbon-tabs" for kind, _ in self.log.lines()), "the ribbon on screen")
        wait_for(lambda: "idle" in read_text(program_log).split("\n"), "the program's start to settle", 30)

    def main_window(self, patience=2.0):
        """The main window's id, or None when it is not shown (see
        main_window_among). xdotool's search walks every window of the
        display and finds nothing when one of them goes during the walk (a
        menu closing, a tooltip), so an empty answer is asked again for a
        while before it is believed."""
        deadline = time.monotonic() + patience
        while True:
            result = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                          "--name", MAIN_WINDOW_NAME])
            window = main_window_among({window: window_facts(window, "-stats", "-wm")
                                        for window in result.stdout.split()})
            if window or time.monotonic() > deadline:
                return window
            time.sleep(0.1)

    def title(self):
        window = self.main_window()
        return run(["xdotool", "getwindowname", window]).stdout.strip() if window else ""

    def wait_main_window(self, title_start, timeout=30.0):
        def ready():
            if self.process.poll() is not None:
                raise CheckFailed("the program ended with status %d" % self.process.returncode)
            return self.title().startswith(title_start)
        wait_for(ready, "a main window titled \"%s...\"" % title_start, timeout)

    def wait_title(self, title, timeout=20.0):
        """Waits for "<project>-Lumivaret<version>"; a project opened from
        the wizard shows its folder after it in parentheses."""
        def shown():
            text = self.title()
            return text == title or text.startswith(title + " (")
        wait_for(shown, "the title \"%s\" (shown: \"%s\")" % (title, self.title()), timeout)

    def geometry(self):
        """The main window's place and size; None while it is not shown
        (a window manager may take a window down and map it again)."""
        window = self.main_window()
        if not window:
            return None
        geometry = run(["xdotool", "getwindowgeometry", "--shell", window]).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        if not all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
            return None
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    # ---- the ribbon ------------------------------------------------------

    def click_ribbon(self, command_id, page_tab):
        """Clicks a ribbon button, first showing its page through its tab
        (0 "文件", 1 "基本") when the button is not on the shown page."""
        self.show_ribbon_page(command_id, page_tab)
        x, y, width, height = self.log.ribbon()[1][command_id]
        self.screen.click(x + width // 2, y + height // 2)

    # How long a page may take to show after its tab was clicked before the
    # click is taken as lost, and how long the page may take in all (a
    # sanitizer build on a busy machine is slow).
    PAGE_CLICK_SECONDS = 5.0
    PAGE_SECONDS = 60.0

    def show_ribbon_page(self, command_id, page_tab):
        """Shows the page that holds the button, through its tab. What is
        waited for is the button among the shown page's buttons. A click can
        be lost (the window moved after the program wrote where the tabs
        are, a popup took the click, the program was still starting): the
        tab is clicked again, where the latest geometry puts it, until the
        page shows or the time is up."""
        deadline = time.monotonic() + self.PAGE_SECONDS
        clicks = 0
        while True:
            tabs, buttons = self.log.ribbon()
            if command_id in buttons:
                return
            if time.monotonic() > deadline:
                raise CheckFailed("timed out waiting for the ribbon page with button %d (%d click(s) on its tab)"
                                  % (command_id, clicks))
            # The tabs' row starts at the first tab; each tab is two
            # characters wide with its margins.
            self.screen.click(tabs[0] + 30 + 44 * page_tab, tabs[1] + tabs[3] // 2)
            clicks += 1
            try:
                wait_for(lambda: command_id in self.log.ribbon()[1], "the ribbon page with button %d" % command_id,
                         min(self.PAGE_CLICK_SECONDS, max(0.0, deadline - time.monotonic())))
            except CheckFailed:
                pass

    def open_recent(self, index, project_title):
        """Opens the recent list's entry (0 the newest) from the ribbon."""
        self.click_ribbon(ID_FILE_RECENT_LIST, 0)
        time.sleep(0.8)
        self.screen.key(*(["Down"] * (index + 1)), "Return")
        self.wait_title(project_title)
        time.sleep(1.0)
        # Back to the page of everyday work.
        self.show_ribbon_page(ID_KX_COMPILE, 1)

    # ---- the editor ------------------------------------------------------

    def click_into_editor(self):
        """Clicks the left part of the document area, where the editor's
        text is and no dialog of the IDE sits."""
        x, y, width, height = self.geometry()
        before = self.log.last_caret()
        self.log.set_mark()
        self.screen.click(x + width * 27 // 100, y + height * 2 // 5)
        wait_for(lambda: self.log.since_mark("caret"), "the caret of the editor after a click (was %s)" % (before,))

    def build_and_wait(self, command_id):
        """Clicks compile or build and waits for its last output row."""
        self.log.set_mark()
        self.click_ribbon(command_id, 1)
        self.screen.park_mouse()

        # A compile ends with its success row, a build with the module's or
        # package's; either ends early with a red error row.
        success = "编译成功" if command_id == ID_KX_COMPILE else "生成成功"

        def finished():
            rows = self.log.since_mark("output", "output-marked")
            return any(success in row for row in rows) or self.log.since_mark("output-marked")
        wait_for(finished, "the build's output rows", timeout=60)
        time.sleep(0.5)
        return self.log.since_mark("output", "output-marked")

    def find_marked_row(self):
        """The screen point of the red error row in the output pane."""
        width, height, data = self.screen.pixels()
        error_colour = (205, 55, 0)
        rows = {}
        for y in range(height // 2, height):
            line = data[y * width * 3:(y + 1) * width * 3]
            count = 0
            first = None
            for x in range(0, width, 2):
                r, g, b = line[x * 3], line[x * 3 + 1], line[x * 3 + 2]
                if abs(r - error_colour[0]) < 24 and abs(g - error_colour[1]) < 24 and b < 40:
                    count += 1
                    first = x if first is None else first
            if count >= 3:
                rows[y] = first
        check(rows, "no red error row on the screen")
        top, bottom = min(rows), max(rows)
        check(bottom - top < 30, "red text over more than one row (%d..%d)" % (top, bottom))
        return min(rows.values()) + 30, (top + bottom) // 2

    def close(self):
        """Closes the main window as a user does (the window manager's close)."""
        window = self.main_window()
        check(window, "no main window to close")
        self.screen.xdotool("windowactivate", "--sync", window)
        self.screen.key("alt+F4")
        try:
            status = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the program did not end after its window was closed")
        check(status == 0, "the program ended with status %d" % status)

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Day:
    def __init__(self, build, output, screenshots):
        self.build = build
        self.output = output
        self.screenshots = screenshots
        self.screen = Screen(output)
        self.work = tempfile.mkdtemp(prefix="lumivaret-e2e-")
        self.config_home = os.path.join(self.work, "config")
        self.data_home = os.path.join(self.work, "data")
        self.projects = os.path.join(self.work, "projects")
        self.program_folder = os.path.join(self.work, "program")
        self.ide = None
        os.makedirs(self.projects)
        self.copy_program()

    def copy_program(self):
        """A copy of the program folder without any settings or backups."""
        source = os.path.join(self.build, "lumivaret")
        os.makedirs(self.program_folder)
        for name in ("lumivaret", "api.json", "pinyin.txt", "Bundlewright"):
            shutil.copy2(os.path.join(source, name), self.program_folder)
        for name in ("Template", "Examples", "images"):
            if os.path.isdir(os.path.join(source, name)):
                shutil.copytree(os.path.join(source, name), os.path.join(self.program_folder, name))

    def app_folder(self):
        return os.path.join(self.projects, APP)

    def app_entry(self):
        return os.path.join(self.projects, APP, APP, APP + ".t")

    def app_title(self):
        return "%s-%s" % (APP, PROGRAM_VERSION_TITLE)

    def module_title(self):
        return "%s-%s" % (MODULE, PROGRAM_VERSION_TITLE)

    def keep_screenshot(self, path, name):
        if self.screenshots:
            os.makedirs(self.screenshots, exist_ok=True)
            shutil.copy2(path, os.path.join(self.screenshots, name))

    def native_functions(self):
        """The catalogue's functions as scrivrun declares them: a host of
        the platform provides them to the scripts it runs."""
        found = []

        def walk(node):
            if isinstance(node, dict):
                if "a_funName" in node and "b_pram" in node:
                    found.append(node["a_funName"] + node["b_pram"])
                for value in node.values():
                    walk(value)
            elif isinstance(node, list):
                for value in node:
                    walk(value)
        with open(os.path.join(self.program_folder, "api.json"), encoding="utf-8") as file:
            walk(json.load(file))
        return found

    def scrivrun(self, folder, function, *arguments):
        declarations = []
        for prototype in self.native_functions():
            declarations += ["--native", prototype]
        return run([os.path.join(self.build, "runner", "scrivrun"), *declarations, folder, function, *arguments])

    # ---- 1. the new-project wizard ----------------------------------------

    def create_project(self, name, module, english):
        ide, screen = self.ide, self.screen
        screen.key("ctrl+n")
        screen.wait_active_window("创建项目")
        time.sleep(0.5)
        # The type list has the focus: the application is chosen, the
        # module is the next item.
        if module:
            screen.key("Right")
        screen.key("Tab")  # the language
        if english:
            screen.key("Right")
        screen.key("Tab")  # the name, selected
        screen.type(name)
        screen.key("Tab", "ctrl+a")  # the location
        screen.type(self.projects)
        screen.screenshot("wizard-" + name)
        # Browse, template, cancel, OK.
        screen.key("Tab", "Tab", "Tab", "Tab", "space")
        folder = os.path.join(self.projects, name)
        ide.wait_title("%s-%s (%s)" % (name, PROGRAM_VERSION_TITLE, folder))
        time.sleep(1.0)

    def step_new_projects(self):
        self.ide = Ide(self, "day")
        self.ide.start()
        self.screen.screenshot("start")

        self.create_project(APP, module=False, english=False)
        folder = self.app_folder()
        for part in (APP + ".lmvproj", APP, os.path.join(APP, "资源"), "生成", "编译"):
            check(os.path.exists(os.path.join(folder, part)), "the new application has no " + part)
        entry = read_text(self.app_entry())
        check("功能 _initial()" in entry and "结束" in entry,
              "the application's entry file is not written with Chinese keywords:\n" + entry)
        self.screen.screenshot("application-created")

        self.create_project(MODULE, module=True, english=True)
        module_entry = os.path.join(self.projects, MODULE, MODULE, MODULE + ".t")
        text = read_text(module_entry)
        check("tllexport %s()" % MODULE in text and "\nend" in text,
              "the module's entry file is not written with English keywords:\n" + text)
        check(not os.path.exists(os.path.join(self.projects, MODULE, MODULE, "资源")),
              "a module project got a resource folder")
        self.screen.screenshot("module-created")

    # ---- 2. a function with completion and a call tip ---------------------

    def step_type_function(self):
        ide, screen = self.ide, self.screen
        # The recent list holds the module first, then the application.
        ide.open_recent(1, self.app_title())
        ide.click_into_editor()
        screen.key("ctrl+End", "Return", "Return")
        screen.type("功能 问好(名字)")
        screen.key("Escape", "Return")
        windows_before = screen.top_windows()
        # The catalogue's "消息框" by the initials of its pinyin.
        screen.type("xxk")
        popups = wait_for(lambda: set(screen.top_windows()) - set(windows_before),
                          "the completion list for \"xxk\"")
        time.sleep(0.8)
        shot = screen.screenshot("completion-by-pinyin")
        self.keep_screenshot(shot, "completion-pinyin.png")
        check(popups, "no completion list")
        screen.key("Return")
        tip = wait_for(lambda: set(screen.top_windows()) - set(windows_before), "the call tip of 消息框")
        screen.screenshot("call-tip")
        check(tip, "no call tip after choosing a function")
        screen.type("名字")
        screen.key("Escape", "End", "Return")
        # A slip: the last operator has nothing after it.
        screen.type('返回 "你好, " & 名字 &')
        # The closing line of a block at the left edge stays where Enter put
        # it; the formatting puts it back.
        screen.key("Escape", "Return")
        screen.type("结束")
        screen.key("Escape", "Return", "ctrl+s")
        wait_for(lambda: "消息框(名字)" in read_text(self.app_entry()), "the saved function")
        text = read_text(self.app_entry())
        typed = '功能 问好(名字)\n    消息框(名字)\n    返回 "你好, " & 名字 &\n    结束\n'
        check(typed in text, "the typed function is not in the file as expected:\n" + text)
        screen.screenshot("function-typed")

    def step_format(self):
        ide, screen = self.ide, self.screen
        caret = ide.log.last_caret()
        ide.log.set_mark()
        screen.key("F2")
        time.sleep(1.0)
        screen.key("ctrl+s")
        formatted = '功能 问好(名字)\n    消息框(名字)\n    返回 "你好, " & 名字 &\n结束\n'
        wait_for(lambda: formatted in read_text(self.app_entry()),
                 "the formatted function in the file:\n" + read_text(self.app_entry()))
        check(read_text(self.app_entry()).startswith("// 程序入口功能\n功能 _initial()\n    发送文本消息("),
              "the formatting changed the template's lines:\n" + read_text(self.app_entry()))
        check(ide.log.last_caret()[0] == caret[0], "the caret left its line %d: %s" % (caret[0], ide.log.last_caret()))
        screen.screenshot("formatted")

    # ---- 3. a compile error, its row, the fix ------------------------------

    def step_compile_error_and_fix(self):
        ide, screen = self.ide, self.screen
        rows = ide.build_and_wait(ID_KX_COMPILE)
        marked = ide.log.since_mark("output-marked")
        error_line = read_text(self.app_entry()).split("\n").index('    返回 "你好, " & 名字 &') + 1
        check(len(marked) == 1 and marked[0].startswith(">错误:%s 行号:%d " % (self.app_entry(), error_line)),
              "no error row for line %d; rows: %s" % (error_line, rows))
        check(not any("编译成功" in row for row in rows), "a failed compile reported success: %s" % rows)
        screen.screenshot("compile-error")
        # Away from the line first, so landing on it is the row's doing.
        screen.key("ctrl+Home")
        x, y = ide.find_marked_row()
        ide.log.set_mark()
        screen.click(x, y, double=True)
        wait_for(lambda: ide.log.last_caret() and ide.log.last_caret()[0] == error_line,
                 "the caret on line %d after the double click (at %s)" % (error_line, ide.log.last_caret()))
        screen.screenshot("error-row-jump")
        # The fix, typed over the line the caret landed on.
        screen.key("Home", "shift+End")
        screen.type('返回 "你好, " & 名字')
        screen.key("Escape", "ctrl+s")
        wait_for(lambda: '返回 "你好, " & 名字\n' in read_text(self.app_entry()), "the saved fix")
        rows = ide.build_and_wait(ID_KX_COMPILE)
        check(rows[-1] == ">项目编译成功:" + APP and not ide.log.since_mark("output-marked"),
              "the fixed project does not compile clean: %s" % rows)
        check(not os.listdir(os.path.join(self.app_folder(), "生成")), "a compile wrote into 生成")
        screen.screenshot("compile-clean")

    # ---- 4. the module and the package -------------------------------------

    def step_build_module_and_package(self):
        ide, screen = self.ide, self.screen
        # The module: newest-but-one in the recent list.
        ide.open_recent(1, self.module_title())
        rows = ide.build_and_wait(ID_KX_BUILD)
        module = os.path.join(self.projects, MODULE, "生成", MODULE + ".tll")
        check(any(row.startswith("tll模块生成成功") and module in row for row in rows) and os.path.isfile(module),
              "the module was not built: %s" % rows)
        screen.screenshot("module-built")

        # Outside the IDE, as with a file manager: the module goes into the
        # application's source folder, a resource and a web page into its
        # resource folder, and a second source file beside the entry file.
        source = os.path.join(self.app_folder(), APP)
        shutil.copy2(module, source)
        write_text(os.path.join(source, "资源", "说明.txt"), "日程的说明\n")
        write_text(os.path.join(source, "资源", "web", "index.html"), "<p>日程</p>\n")
        write_text(os.path.join(source, "欢迎.t"), '功能 欢迎()\n    返回 问好("访客")\n结束\n')

        ide.open_recent(1, self.app_title())
        ide.click_into_editor()
        screen.key("ctrl+End", "Return")
        screen.type("功能 模块问候()")
        screen.key("Escape", "Return")
        screen.type("返回 %s()" % MODULE)
        screen.key("Escape", "Escape", "End", "Return", "shift+Tab")
        screen.type("结束")
        screen.key("Escape", "Return", "ctrl+s")
        wait_for(lambda: "返回 %s()" % MODULE in read_text(self.app_entry()), "the saved call of the module")

        rows = ide.build_and_wait(ID_KX_BUILD)
        package = os.path.join(self.app_folder(), "生成", APP + ".lmv")
        check(rows and rows[-1] == ">%s 生成成功" % package and not ide.log.since_mark("output-marked"),
              "the package was not built: %s" % rows)
        shot = screen.screenshot("package-built")
        self.keep_screenshot(shot, "output-after-build.png")
        self.check_package(package)

        # scrivrun compiles the whole source folder, the call of the module's
        # export included, which compiles only against the module's export
        # list; the engine never loads a module's program, so the export
        # itself cannot be run here.
        result = self.scrivrun(source, "问好", '"世界"')
        check(result.returncode == 0 and result.stdout.strip() == '"你好, 世界"',
              "the typed function through scrivrun: %d %s %s" % (result.returncode, result.stdout, result.stderr))
        os.remove(os.path.join(source, MODULE + ".tll"))
        result = self.scrivrun(source, "问好", '"世界"')
        check(result.returncode == 2 and "函数调用不存在:" + MODULE in result.stderr,
              "without the module its export's call still compiles: %d %s" % (result.returncode, result.stderr))
        shutil.copy2(module, source)

    def check_package(self, package):
        data = open(package, "rb").read()
        check(len(data) % 8 == 4 and len(data) > 4, "the package's size %d is not 8n + 4" % len(data))
        trailer = data[-4:]
        check(trailer[0] == 0xA3 and trailer[1] == 0xA4 and trailer[3] == 0 and 0x30 <= trailer[2] <= 0x37,
              "the package's trailer is %s" % trailer.hex())
        unpacked = os.path.join(self.work, "package")
        os.makedirs(unpacked, exist_ok=True)
        archive = os.path.join(unpacked, "package.7z")
        result = run([os.path.join(self.build, "tests", "e2e", "lmv_decipher"), package, archive])
        check(result.returncode == 0, "the package does not decipher: " + result.stderr)
        check(os.path.getsize(archive) % 8 == trailer[2] - 0x30,
              "the trailer's size digit %c does not fit the archive of %d bytes"
              % (trailer[2], os.path.getsize(archive)))
        with open(archive, "rb") as file:
            check(file.read(6) == b"7z\xbc\xaf\x27\x1c", "the deciphered package is not a 7z archive")
        entries = self.archive_entries(archive)
        for wanted in ("____lmv_src_files.lmvsrc", "说明.txt", "web", "web/index.html"):
            check(wanted in entries, "the package lacks %s: %s" % (wanted, sorted(entries)))
        check(run(["7zz", "x", "-y", "-o" + unpacked, archive]).returncode == 0, "the package does not extract")
        sources = self.archive_entries(os.path.join(unpacked, "____lmv_src_files.lmvsrc"))
        for wanted in (APP + ".t", "欢迎.t", MODULE + ".tll"):
            check(wanted in sources, "the source archive lacks %s: %s" % (wanted, sorted(sources)))

    def archive_entries(self, archive):
        result = run(["7zz", "l", "-slt", "-ba", archive])
        check(result.returncode == 0, "7zz cannot list %s: %s" % (archive, result.stderr))
        return {line[len("Path = "):] for line in result.stdout.splitlines() if line.startswith("Path = ")}

    # ---- 5. keyword conversion ------------------------------------------------

    def convert(self, command_id, label):
        ide, screen = self.ide, self.screen
        ide.click_into_editor()
        before = read_text(self.app_entry())
        ide.click_ribbon(command_id, 1)
        screen.park_mouse()
        time.sleep(1.5)
        check(screen.active_window_name() != "Lumivaret", "a message box after %s" % label)
        ide.click_into_editor()
        screen.key("ctrl+s")
        wait_for(lambda: read_text(self.app_entry()) != before, "the converted text (%s) saved" % label)
        time.sleep(0.5)
        return read_text(self.app_entry())

    def step_convert_keywords(self):
        ide, screen = self.ide, self.screen
        chinese = read_text(self.app_entry())
        english = self.convert(ID_BTN_CHTOEN, "中转英")
        for wanted in ("function _initial()", "sendtextmsg(", "function 问好(名字)", "messagebox(名字)",
                       'return "你好, " & 名字', "\nend\n", "// 程序入口功能", '"初始化接口"'):
            check(wanted in english, "\"%s\" is not in the English text:\n%s" % (wanted, english))
        for gone in ("功能 ", "返回 ", "结束", "消息框"):
            check(gone not in english, "\"%s\" is left in the English text:\n%s" % (gone, english))
        screen.screenshot("converted-to-english")
        rows = ide.build_and_wait(ID_KX_COMPILE)
        check(rows and rows[-1] == ">项目编译成功:" + APP, "the English text does not compile: %s" % rows)

        back = self.convert(ID_BTN_ENTOCH, "英转中")
        check(back == chinese, "English and back is not the text it was:\n%s\nwas\n%s" % (back, chinese))
        screen.screenshot("converted-back")
        rows = ide.build_and_wait(ID_KX_COMPILE)
        check(rows and rows[-1] == ">项目编译成功:" + APP, "the text converted back does not compile: %s" % rows)

    # ---- 6. find and replace across the project -----------------------------

    # Where the find dialog's fields and buttons are, from its client area's
    # top-left corner (its layout does not depend on the texts in it).
    FIND_TEXT, REPLACE_TEXT, FIND_SCOPE = (150, 26), (150, 66), (150, 106)
    FIND_BUTTONS = {"find next": (395, 26), "replace": (395, 64), "replace all": (395, 102),
                    "find all": (395, 140), "exit": (395, 178)}

    def find_dialog(self, find, replace=None):
        """Opens the find dialog and fills it: the text, the replacement,
        the scope "当前项目"; returns the client area's origin."""
        ide, screen = self.ide, self.screen
        ide.click_into_editor()
        screen.key("ctrl+f")
        screen.wait_active_window("查找/替换")
        time.sleep(0.4)
        left, top = screen.client_origin(screen.xdotool("getactivewindow"))
        screen.click(left + self.FIND_TEXT[0], top + self.FIND_TEXT[1])
        screen.key("ctrl+a")
        screen.type(find)
        screen.click(left + self.REPLACE_TEXT[0], top + self.REPLACE_TEXT[1])
        screen.key("ctrl+a")
        if replace is not None:
            screen.type(replace)
        # The scope's list: "当前文档", "所有打开文档", "当前项目".
        screen.click(left + self.FIND_SCOPE[0], top + self.FIND_SCOPE[1])
        time.sleep(0.5)
        screen.key("End", "Return")
        time.sleep(0.3)
        return left, top

    def press_find_button(self, origin, name):
        x, y = self.FIND_BUTTONS[name]
        self.screen.click(origin[0] + x, origin[1] + y)

    def step_find_and_replace(self):
        ide, screen = self.ide, self.screen
        ide.log.set_mark()
        origin = self.find_dialog("问好")
        self.press_find_button(origin, "find all")
        welcome = os.path.join(self.app_folder(), APP, "欢迎.t")

        def both_listed():
            rows = ide.log.since_mark("find")
            return any(row.endswith(self.app_entry()) for row in rows) and any(row.endswith(welcome) for row in rows)
        wait_for(both_listed, "the find list of \"问好\" with both files (rows: %s)" % ide.log.since_mark("find"))
        hits = ide.log.since_mark("find")
        check(any(row.endswith(self.app_entry()) for row in hits) and any(row.endswith(welcome) for row in hits),
              "\"查找全部\" over the project did not list both files: %s" % hits)
        check(not any("\n" in row or "\r" in row for row in hits), "a find row spans two lines: %s" % hits)
        screen.screenshot("find-all")

        origin = self.find_dialog("问好", "问候")
        screen.screenshot("replace-filled")
        self.press_find_button(origin, "replace all")
        time.sleep(1.5)
        screen.screenshot("replace-all")
        check(screen.active_window_name() != "Lumivaret", "a message box after the replacement")
        self.press_find_button(origin, "exit")
        wait_for(lambda: "查找/替换" not in screen.active_window_name(), "the find dialog to close")
        # The compile saves every editor first.
        rows = ide.build_and_wait(ID_KX_COMPILE)
        check(rows and rows[-1] == ">项目编译成功:" + APP, "the project does not compile after the replacement: %s" % rows)
        for path in (self.app_entry(), welcome):
            text = read_text(path)
            check("问好" not in text and "问候" in text, "\"问好\" was not replaced in %s:\n%s" % (path, text))
        result = self.scrivrun(os.path.join(self.app_folder(), APP), "欢迎")
        check(result.returncode == 0 and result.stdout.strip() == '"你好, 访客"',
              "the replaced call does not run: %d %s %s" % (result.returncode, result.stdout, result.stderr))

    def step_definition_and_back(self):
        """F3 on the name of 欢迎.t's function, typed into the entry file (the
        editor in front: the replacement opened 欢迎.t behind it), shows 欢迎.t
        at the function; Ctrl+Left comes back."""
        ide, screen = self.ide, self.screen
        welcome = os.path.join(self.app_folder(), APP, "欢迎.t")
        check(read_text(welcome).split("\n")[0] == "功能 欢迎()", "欢迎.t is not as expected")
        ide.click_into_editor()
        screen.key("ctrl+End", "Return")
        screen.type("// 欢迎")
        screen.key("Escape")
        typed = ide.log.last_caret()
        check(typed and typed[0] > 1, "the caret did not stay on the typed line (at %s)" % (typed,))
        screen.key("F3")
        wait_for(lambda: ide.log.last_caret()[0] == 1,
                 "the caret on the definition in 欢迎.t, line 1 (at %s)" % (ide.log.last_caret(),))
        screen.screenshot("definition")
        screen.key("ctrl+Left")
        wait_for(lambda: ide.log.last_caret()[0] == typed[0],
                 "the caret back on line %d (at %s)" % (typed[0], ide.log.last_caret()))
        screen.screenshot("definition-and-back")

    # ---- 7. a backup ----------------------------------------------------------

    def step_backup(self):
        ide, screen = self.ide, self.screen
        ide.log.set_mark()
        ide.click_ribbon(ID_KX_REAL_BAK, 1)
        screen.wait_active_window("设置备份项目 %s 备注" % APP)
        screen.type("上午")
        screen.key("Return")
        wait_for(lambda: "项目 %s 备份成功！" % APP in ide.log.since_mark("output"),
                 "the backup's row (rows: %s)" % ide.log.since_mark("output"))
        root = os.path.join(self.program_folder, "bak", "Lumivaret")
        backups = [name for name in os.listdir(root) if re.fullmatch(re.escape(APP) + r"_bak_\d{14}", name)]
        check(len(backups) == 1, "not one backup folder of %s in %s: %s" % (APP, root, os.listdir(root)))
        copy = os.path.join(root, backups[0], APP, APP + ".t")
        check(os.path.isfile(copy) and read_text(copy) == read_text(self.app_entry()),
              "the backup does not hold the entry file as it was")
        check(os.path.isfile(os.path.join(root, backups[0], APP + ".lmvproj")), "the backup lacks the project file")
        note = open(os.path.join(root, backups[0] + ".txt"), "rb").read()
        check(any("上午" in note.decode(encoding, "ignore") for encoding in ("utf-8", "utf-16", "gb18030")),
              "the backup's note file does not hold the note: %r" % note[:80])
        screen.screenshot("backup-made")

        # A change after the backup, which the copy does not see: in the
        # editor in front, the entry file; and 欢迎.t, which the replacement
        # opened, is in the copy as it was.
        entry = self.app_entry()
        welcome = os.path.join(self.app_folder(), APP, "欢迎.t")
        welcome_copy = os.path.join(root, backups[0], APP, "欢迎.t")
        check(os.path.isfile(welcome_copy) and read_text(welcome_copy) == read_text(welcome),
              "the backup does not hold 欢迎.t as it was")
        ide.click_into_editor()
        screen.key("ctrl+End", "Return")
        screen.type("// 下午的改动")
        screen.key("Escape", "ctrl+s")
        wait_for(lambda: "下午的改动" in read_text(entry), "the saved change of the entry file")
        check("下午的改动" not in read_text(copy), "the backup changed with the project")

        # The manager lists the backup; "还原" asks for the folder to restore
        # into (the chooser starts beside the open project), asks before it
        # overwrites the project there, and brings the morning's files back.
        ide.click_ribbon(ID_KX_BAKMANAGER, 1)
        screen.wait_active_window("Lumivaret项目备份管理")
        screen.park_mouse()
        time.sleep(0.8)
        screen.screenshot("backup-manager")
        manager_x, manager_y = screen.client_origin(screen.xdotool("getactivewindow"))
        screen.xdotool("mousemove", "--sync", manager_x + 90, manager_y + 79)  # the first row
        time.sleep(0.2)
        screen.xdotool("click", 3)
        time.sleep(0.6)
        screen.key("Down", "Return")  # "还原"
        screen.wait_active_window("请选择文件夹")
        time.sleep(1.0)
        screen.screenshot("restore-folder")
        screen.key("Return")  # the folder the chooser starts in
        screen.wait_active_window("Lumivaret")  # "存在同名工程 日程 ,是否覆盖？"
        time.sleep(0.5)
        screen.screenshot("restore-overwrite")
        screen.key("Return")  # OK
        wait_for(lambda: "下午的改动" not in read_text(entry), "the restored entry file without the afternoon's change")
        check(read_text(entry) == read_text(copy), "the restored entry file is not the backup's")
        check(read_text(welcome) == read_text(welcome_copy), "the restored 欢迎.t is not the backup's")
        screen.wait_active_window("Lumivaret")  # "还原项目 日程 成功！"
        time.sleep(0.5)
        screen.screenshot("restored")
        screen.key("Return")
        screen.wait_active_window("Lumivaret项目备份管理")
        screen.key("Escape")
        wait_for(lambda: screen.active_window_name() != "Lumivaret项目备份管理", "the backup manager to close")

    # ---- 8. close and start again ------------------------------------------

    def step_restart(self):
        ide, screen = self.ide, self.screen
        # A setting: completion by pinyin switched off in the options
        # ("其他设置", the fourth page; its third switch).
        ide.click_ribbon(ID_BUTTON_KXSETTING, 1)
        screen.wait_active_window("选项窗口")
        time.sleep(0.5)
        screen.key("ctrl+Page_Down", "ctrl+Page_Down", "ctrl+Page_Down", "Tab", "Tab", "Tab", "space")
        time.sleep(0.3)
        screen.screenshot("pinyin-switched-off")
        screen.key("Escape")  # the switches are kept at once, also on cancel
        wait_for(lambda: screen.active_window_name() != "选项窗口", "the options to close")
        self.check_no_pinyin_completion()

        screen.park_mouse()
        first_look = self.ribbon_colour()
        with_properties = screen.screenshot("before-arranging")
        # The user's own arrangement: the properties pane hidden (the
        # fourth entry of "更多") and the silver look (the third of "皮肤").
        ide.click_ribbon(ID_VIEW_MORE, 1)
        time.sleep(0.6)
        screen.key("Down", "Down", "Down", "Down", "Return")
        time.sleep(0.6)
        ide.click_ribbon(ID_VIEW_LOOKS, 1)
        time.sleep(0.6)
        screen.key("Down", "Down", "Down", "Return")
        time.sleep(1.0)
        screen.park_mouse()
        before_geometry = ide.geometry()
        before = screen.screenshot("before-closing")
        look_before = self.ribbon_colour()
        check(look_before != first_look, "choosing another look changed nothing (%s)" % (look_before,))
        check(self.changed_share(with_properties, before, (230, 640, 1045, 180)) > 0.05,
              "hiding the properties pane changed nothing")
        ide.close()

        settings = os.path.join(self.config_home, "LmvDeveloper", "Lumivaret.ini")
        main_settings = os.path.join(self.program_folder, "MainSettings.ini")
        check(os.path.isfile(settings), "no settings file at " + settings)
        saved = read_text(settings)
        check(self.app_folder() in saved, "the recent project is not in the settings:\n" + saved)
        saved_main = open(main_settings, "rb").read() if os.path.exists(main_settings) else None

        self.ide = ide = Ide(self, "again")
        ide.start()
        # The window manager places a new window first; the program then
        # moves it to its saved place.
        try:
            try:
                wait_for(lambda: ide.geometry() == before_geometry, "the window at its place", 10)
            except CheckFailed:
                kept = [line for line in saved.splitlines() if line.startswith("FramePlacement")]
                raise CheckFailed("the window is at %s, not at its place %s (saved: %s)"
                                  % (ide.geometry(), before_geometry, kept))
            # A window moved to its place is painted there afterwards, late
            # on a busy machine.
            try:
                wait_for(lambda: self.ribbon_colour() == look_before, "the ribbon painted in the kept look", 15)
            except CheckFailed:
                raise CheckFailed("the look was not kept: %s, was %s" % (self.ribbon_colour(), look_before))
        finally:
            screen.screenshot("started-again")
        ide.open_recent(0, self.app_title())
        screen.park_mouse()
        time.sleep(1.0)
        after = screen.screenshot("project-again")
        self.check_no_pinyin_completion()
        # Where the hidden properties pane was, the document and output
        # areas reach to the window's edge again.
        difference = self.changed_share(before, after, (230, 640, 1045, 180))
        check(difference < 0.05, "the right side of the window differs from before closing (%.1f%%)"
              % (difference * 100))

        ide.close()
        # What the program read at its start it writes back unchanged, but
        # for which pane had the focus at the end.
        check(self.without_focus(read_text(settings)) == self.without_focus(saved),
              "the settings changed over a run that changed nothing:\n%s\nwas\n%s" % (read_text(settings), saved))
        check((open(main_settings, "rb").read() if os.path.exists(main_settings) else None) == saved_main,
              "MainSettings.ini changed over a run that changed nothing")

    def check_no_pinyin_completion(self):
        """Typing "xxk" at the end of the editor in front offers nothing while
        completion by pinyin is off; the line is taken back and saved."""
        ide, screen = self.ide, self.screen
        ide.click_into_editor()
        screen.key("ctrl+End", "Return")
        before = screen.top_windows()
        screen.type("xxk")
        time.sleep(1.0)
        popups = set(screen.top_windows()) - set(before)
        screen.screenshot("no-pinyin-completion")
        screen.key("Escape", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "ctrl+s")
        check(not popups, "\"xxk\" still offers a list with completion by pinyin off")

    @staticmethod
    def without_focus(settings_text):
        """The settings with the layout's "active pane" flag (wxAuiPaneInfo's
        optionActive, 1 << 14) cleared in every pane's state."""
        return re.sub(r"state=(\d+)", lambda m: "state=%d" % (int(m.group(1)) & ~(1 << 14)), settings_text)

    def ribbon_colour(self):
        """The colour of the ribbon's page background, which the look sets."""
        tabs, _ = self.ide.log.ribbon()
        width, height, data = self.screen.pixels()
        x, y = 1270, tabs[1] + tabs[3] + 60
        offset = (y * width + x) * 3
        return tuple(data[offset:offset + 3])

    def changed_share(self, first, second, region):
        """The share of the region's pixels (w, h, x, y) that differ between
        two screenshots."""
        crop = "[%dx%d+%d+%d]" % region
        result = run(["compare", "-metric", "AE", "-fuzz", "10%", first + crop, second + crop, "null:"])
        try:
            differing = float(result.stderr.split()[0])
        except (IndexError, ValueError):
            raise CheckFailed("compare failed: " + result.stderr)
        return differing / (region[0] * region[1])

    def main_window_shot(self):
        # The project pane's tab, the first tab of the left pane group right
        # under the ribbon.
        _, buttons = self.ide.log.ribbon()
        ribbon_bottom = max(y + height for _, y, _, height in buttons.values())
        x, _, _, _ = self.ide.geometry()
        self.screen.park_mouse()
        before = self.screen.screenshot("library-pane")
        self.screen.click(x + 50, ribbon_bottom + 20)
        self.screen.park_mouse()
        time.sleep(1.0)
        path = self.screen.screenshot("main-window")
        changed = self.changed_share(before, path, (260, 400, 5, ribbon_bottom + 40))
        check(changed > 0.05, "a click on the project pane's tab did not show the project tree (%.1f%% changed)"
              % (changed * 100))
        self.keep_screenshot(path, "main-window.png")

    def steps(self):
        # Restoring a backup from the manager (in 7) asks for its target in
        # the desktop's folder chooser, which the test does not drive yet.
        return [
            ("1 new projects in the wizard", self.step_new_projects),
            ("2 a function with completion and a call tip", self.step_type_function),
            ("2 the whole text formatted (F2)", self.step_format),
            ("3 a compile error, its row, the fix", self.step_compile_error_and_fix),
            ("4 the module, the package, scrivrun", self.step_build_module_and_package),
            ("5 keywords to English and back", self.step_convert_keywords),
            ("6 find and replace across the project", self.step_find_and_replace),
            ("6 go to a definition and back", self.step_definition_and_back),
            ("7 a backup, a change, the backup manager", self.step_backup),
            ("8 close and start again", self.step_restart),
        ]

    def run(self):
        try:
            return self.run_steps()
        finally:
            # The day's folder goes also after a failure; what shows the
            # failure (screenshots, the program's output, the shown-text
            # log) is in the output folder.
            if os.path.exists(os.path.join(self.work, "shown-text.log")):
                shutil.copy2(os.path.join(self.work, "shown-text.log"), self.output)
            shutil.rmtree(self.work, ignore_errors=True)

    def run_steps(self):
        failed = None
        for name, step in self.steps():
            started = time.monotonic()
            try:
                step()
                if name.startswith("4"):
                    self.main_window_shot()
                print("PASS  %-45s %5.1f s" % (name, time.monotonic() - started), flush=True)
            except Exception as error:  # every failure ends the day with its reason
                failed = name
                print("FAIL  %s: %s" % (name, error), flush=True)
                if not isinstance(error, CheckFailed):
                    traceback.print_exc()
                try:
                    self.screen.screenshot("failed")
                except Exception:
                    pass
                break
        if self.ide:
            self.ide.kill()
        if failed:
            print("the day stopped at step %s; screenshots and logs in %s" % (failed, self.output))
            return 1
        print("every step passed; screenshots in %s" % self.output)
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--screenshots", help="a folder for the README's screenshots")
    options = parser.parse_args()
    missing = [t for t in ("xdotool", "xmodmap", "xwininfo", "import", "compare", "7zz") if not shutil.which(t)]
    if missing:
        print("missing tools (run scripts/setup.sh): " + ", ".join(missing))
        return 1
    os.makedirs(options.output, exist_ok=True)
    for name in os.listdir(options.output):
        if name.endswith(".png"):
            os.remove(os.path.join(options.output, name))
    return Day(os.path.abspath(options.build), os.path.abspath(options.output), options.screenshots).run()


if __name__ == "__main__":
    sys.exit(main())
