#!/usr/bin/env python3
"""The day's driver finds the program's main window by what it is (user_day.py's
Ide.main_window), not by the first window whose name holds the program's
name: with a small popup named after the program and a dialog titled with
the name shown too, its title, place and size are the main window's. Runs on
a display with a window manager (run-under-xvfb.sh --window-manager)."""

import pathlib
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import user_day  # noqa: E402

MAIN_TITLE = "日程-Lumivaret1.12"
DIALOG_TITLE = "Lumivaret项目备份管理"


class MainWindowTest(unittest.TestCase):
    def setUp(self):
        self.program = subprocess.Popen([sys.executable, str(HERE / "windows_stand_in.py"), MAIN_TITLE, DIALOG_TITLE],
                                        stdout=subprocess.PIPE, text=True)
        self.addCleanup(self.program.wait)
        self.addCleanup(self.program.kill)
        self.assertEqual(self.program.stdout.readline().strip(), "shown")

    def test_the_main_window_is_found_among_a_popup_and_a_dialog_named_alike(self):
        ide = user_day.Ide.__new__(user_day.Ide)
        ide.process = self.program
        self.assertEqual(ide.title(), MAIN_TITLE)
        geometry = user_day.wait_for(ide.geometry, "the main window's geometry")
        self.assertEqual(geometry[2:], (900, 600))


if __name__ == "__main__":
    unittest.main()
