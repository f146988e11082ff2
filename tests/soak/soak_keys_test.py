#!/usr/bin/env python3
"""The soak driver's reading of the menu's log and its table of screens."""

import argparse
import collections
import pathlib
import re
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import soak_keys  # noqa: E402  (found through the path above)

CLOSED = "Application terminated 02:14:17 2026-12-18."
OPENED = "Application started 02:14:18 2026-12-18."
MISSING = "Could not start steem\\SteemCRT.exe: no such program"
RAN = "15th_anniversary\\Morvane2002CRT.exe ended with exit code 0 after 4 ms"
FILLS = "Sound: 0 late fills of 828"


class FollowTest(unittest.TestCase):
    def test_log_after_a_key(self):
        cases = [
            ("nothing yet", [], None),
            ("the screen runs on", [FILLS, "Picture \"x.png\" is 1 x 1"], None),
            ("closed, the next not named yet", [FILLS, CLOSED], (None, (), 0)),
            ("closed, a program missing, not named yet", [CLOSED, MISSING, OPENED], (None, (MISSING,), 0)),
            ("to a screen of the menu", [FILLS, CLOSED, OPENED, "Screen: More screen"], ("More screen", (), 4)),
            ("through a missing program", [CLOSED, MISSING, OPENED, "Screen: Main menu"], ("Main menu", (MISSING,), 4)),
            ("through a program that ran; later lines stay", [CLOSED, RAN, OPENED, "Screen: Main menu", FILLS],
             ("Main menu", (RAN,), 4)),
            ("a screen inside the same window", ["Screen: Intro"], ("Intro", (), 1)),
            ("a program's line before the window closed is not the way", [MISSING, CLOSED, OPENED, "Screen: X"],
             ("X", (), 4)),
            ("an unknown screen is named as it is", [CLOSED, OPENED, "Screen: Credits"], ("Credits", (), 3)),
        ]
        for name, lines, expected in cases:
            with self.subTest(name):
                self.assertEqual(soak_keys.follow(lines), expected and soak_keys.Leaving(*expected))


class ScreenTableTest(unittest.TestCase):
    def test_rows_name_the_screens_the_menu_logs(self):
        # Every screen the menu can start has a row (the intro is followed
        # by its fade), and no row waits for a name the menu never logs.
        logged = set()
        for source in (ROOT / "menu").rglob("*.cpp"):
            logged |= set(re.findall(r'\.name = "([^"]+)";', source.read_text(encoding="utf-8")))
        self.assertEqual(logged, set(soak_keys.SCREENS) | {soak_keys.INTRO})

    def test_every_row_can_be_driven_and_left(self):
        labels = [row.label for row in soak_keys.SCREENS.values()]
        self.assertEqual(len(labels), len(set(labels)), "labels name screens in the summary and the samples")
        for name, row in soak_keys.SCREENS.items():
            with self.subTest(name):
                self.assertTrue(row.leaving <= set(row.keys), "a leaving key that is never pressed")
                self.assertTrue(row.held <= set(row.keys) - row.leaving, "a held key must not end the screen")
                self.assertLessEqual(row.wait[0], row.wait[1])
                if name == soak_keys.HOME:
                    self.assertIsNone(row.back)
                    self.assertNotIn("Escape", row.keys, "Escape in the main menu ends the program")
                else:
                    self.assertIn(row.back, row.leaving, "the walk back to the main menu needs a key that leaves")
        self.assertNotIn("space", soak_keys.DEMO_KEYS, "Space in the demo's effects ends it")
        self.assertNotIn("Escape", soak_keys.DEMO_KEYS)


class SteerTest(unittest.TestCase):
    def test_entries_worth_starting(self):
        seen = collections.Counter(main=9, more=2, language=1, notdeadyet=1)
        cases = [
            ("nothing started yet: all", {}, [0, 1, 2, 3]),
            ("an entry that only armed stays unknown", {1: "main", 2: "main"}, [0, 3]),
            ("all known: those of the screens seen least", {0: "notdeadyet", 1: "main", 2: "language", 3: "more"},
             [0, 2]),
            ("a screen never seen counts as least", {0: "main", 1: "hexfall", 2: "more", 3: "more"}, [1]),
        ]
        for name, leads, expected in cases:
            with self.subTest(name):
                self.assertEqual(soak_keys.worth_starting(4, leads, seen), expected)

    def test_entries_come_from_the_catalog(self):
        entries = soak_keys.catalog_entries()
        self.assertGreater(len(entries), 1)
        self.assertEqual(entries[0], "instructions")
        self.assertEqual(soak_keys.catalog_entries(ROOT / "no such file"), [])


class LogReadingTest(unittest.TestCase):
    def test_a_line_is_read_once_it_is_whole(self):
        with tempfile.NamedTemporaryFile("wb") as log:
            driver = soak_keys.Driver(argparse.Namespace(seed=1, log=log.name))
            driver.read_log()
            self.assertEqual(driver.pending, [])
            for chunk, expected in [(b"Application started\nScreen: Ma", ["Application started"]),
                                    (b"in menu\n", ["Application started", "Screen: Main menu"]),
                                    (b"\xffbad byte\n", ["Application started", "Screen: Main menu", "\ufffdbad byte"])]:
                log.write(chunk)
                log.flush()
                driver.read_log()
                self.assertEqual(driver.pending, expected)


if __name__ == "__main__":
    unittest.main()
