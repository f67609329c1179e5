#!/usr/bin/env python3
"""The day's driver shows a ribbon page through its tab (user_day.py's
Ide.show_ribbon_page): it waits for the page's button to be shown, and a
click on the tab that is lost (the window moved after the program wrote
where its tabs are, a popup took the click) is made again where the latest
geometry puts the tab, instead of waiting for a page that never comes."""

import pathlib
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import user_day  # noqa: E402

BUTTON = user_day.ID_FILE_RECENT_LIST


class Program:
    """The ribbon as the program writes it: the tabs' row where the window
    is now, and the page's buttons once a click has landed on its tab."""

    def __init__(self, shown_by_click, moves=()):
        self.shown_by_click = shown_by_click  # None: no click shows it; 0: shown from the start
        self.moves = dict(moves)              # click number -> new tabs' row, after that click
        self.tabs = (100, 40, 900, 30)
        self.clicks = []

    def click(self, x, y, double=False):
        self.clicks.append((x, y))
        self.tabs = self.moves.get(len(self.clicks), self.tabs)

    def ribbon(self):
        shown = self.shown_by_click is not None and len(self.clicks) >= self.shown_by_click
        return self.tabs, ({BUTTON: (0, 0, 10, 10)} if shown else {})


# The click that shows the page, where the window moves after a click, and
# where the tab was clicked.
CASES = [
    ("already shown", 0, {}, []),
    ("shown by the first click", 1, {}, [(130, 55)]),
    ("the first click lost", 2, {}, [(130, 55), (130, 55)]),
    ("the window moved after the first click was lost", 2, {1: (300, 240, 900, 30)}, [(130, 55), (330, 255)]),
]


class RibbonPageTest(unittest.TestCase):
    def setUp(self):
        self.saved = user_day.Ide.PAGE_CLICK_SECONDS, user_day.Ide.PAGE_SECONDS
        user_day.Ide.PAGE_CLICK_SECONDS = 0.3
        user_day.Ide.PAGE_SECONDS = 3.0

    def tearDown(self):
        user_day.Ide.PAGE_CLICK_SECONDS, user_day.Ide.PAGE_SECONDS = self.saved

    def ide(self, program):
        ide = user_day.Ide.__new__(user_day.Ide)
        ide.screen = program
        ide.log = program
        return ide

    def test_the_page_is_waited_for_and_a_lost_click_made_again(self):
        for name, shown_by, moves, clicks in CASES:
            with self.subTest(name):
                program = Program(shown_by, moves)
                self.ide(program).show_ribbon_page(BUTTON, 0)
                self.assertEqual(program.clicks, clicks)

    def test_a_page_that_never_shows_ends_with_the_clicks_made(self):
        program = Program(None)
        with self.assertRaises(user_day.CheckFailed) as failure:
            self.ide(program).show_ribbon_page(BUTTON, 0)
        self.assertIn("ribbon page with button %d" % BUTTON, str(failure.exception))
        self.assertGreater(len(program.clicks), 1)


if __name__ == "__main__":
    unittest.main()
