#!/usr/bin/env python3
"""The keys of a soak run: one program of scripts/soak.sh in the Xvfb screen
soak.sh opened, driven by random presses of the screen it shows.

The menu names every screen it starts in its log ("Screen: <name>"). The
driver takes where it is from there and picks keys from that screen's row
of SCREENS; it never predicts where a key leads. After a key that may end
the screen it waits until the screen either goes on drawing (it stayed) or
closes its window, and then the log names the next screen. A name without
a row stops the run: a changed menu shows as a failed soak, not as keys
sent blind. In the main menu half the keys head for an entry worth
starting (one not tried yet, or one whose screen was seen least), so that
a short run reaches every screen; which entry leads where is learnt from
the log, the entries' count comes from the catalog.

It also takes the program's resident memory every 10 s, labelled with the
screen (soak.sh judges the samples), writes the key log, and leaves its
findings in a result file (keys=, screens=, problem= and screen= lines).

Exit codes: 0 when it has sent the Escape that ends the program from its
last screen (the main menu, the demo's effects); 2 when the program ended
by itself; 3 when it lost track, so that soak.sh ends the program with a
signal.
"""

import argparse
import collections
import hashlib
import pathlib
import random
import re
import subprocess
import sys
import threading
import time
from typing import NamedTuple, Optional


class Screen(NamedTuple):
    label: str  # in the key log, the summary and the memory samples
    keys: tuple  # a random press picks one; a key listed twice comes twice as often
    leaving: frozenset  # keys that may end the screen; the log then names the next one
    back: Optional[str]  # leads towards the main menu at the end; None in the main menu
    still: bool = False  # a still picture (or a countdown to one): no frames to wait for
    held: frozenset = frozenset()  # walked with: held down 0.1-8 s
    wait: tuple = (0, 0)  # tenths of a second before each key


HOME = "Main menu"
# The menu's screens by the names it logs. Escape is no key of the main
# menu: there it ends the program. The More screen's walker moves a pixel
# a frame, so a few long walks take it from one end of a floor to the other. The hexfall show lasts over a minute,
# so it never ends by itself within the 3-20 s the driver stays.
SCREENS = {
    HOME: Screen("main", ("Left",) * 3 + ("Right",) * 3 + ("Prior", "Next", "l", "o", "Tab", "Return", "space"),
                 frozenset({"Return", "space"}), None, wait=(1, 8)),
    "More screen": Screen("more", ("Left",) * 3 + ("Right",) * 3 + ("Up", "Down", "space", "Return", "Escape"),
                          frozenset({"space", "Return", "Escape"}), "Escape", held=frozenset({"Left", "Right"})),
    "Hexfall player": Screen("hexfall", ("Escape",), frozenset({"Escape"}), "Escape", wait=(30, 200)),
    "Plinkur language selection": Screen("language", ("Left", "Right") * 2 + ("space", "Return", "Escape"),
                                         frozenset({"space", "Return", "Escape"}), "Escape", still=True),
    "Not-dead-yet screen": Screen("notdeadyet", ("Escape", "space", "Return"),
                                  frozenset({"Escape", "space", "Return"}), "Escape", still=True, wait=(5, 40)),
}
# The menu's first screen runs inside the main menu's window and gives it
# back with a fade, without a line of its own.
INTRO = "Intro"
# The demo reads Space and Escape only; Space ends its effects, so it is
# pressed at most once, early in the title (which lasts at least 5.5 s).
DEMO_KEYS = ("Left", "Right", "Up", "Down", "Return", "Tab", "Prior", "Next", "l", "o", "a")
DEMO_WINDOW = "Morvane 15th Anniversary"

# The main menu's entries, left to right, by their preview names.
CATALOG = pathlib.Path(__file__).resolve().parent.parent / "catalog" / "catalog.cpp"

SCREEN_LINE = "Screen: "
PROGRAM_LINES = ("Could not start ", " ended with exit code ")


class Leaving(NamedTuple):
    screen: Optional[str]  # the next screen's name; None while the log names none yet
    via: tuple  # what the menu said about programs it started in between
    used: int  # log lines read up to the next screen's name


def follow(lines):
    """What the log lines since a key say: None while the screen runs on,
    else a Leaving once its window has closed or another screen started."""
    closed = False
    via = []
    for index, line in enumerate(lines):
        if line.startswith(SCREEN_LINE):
            return Leaving(line[len(SCREEN_LINE):], tuple(via), index + 1)
        if line.startswith("Application terminated"):
            closed = True
        elif closed and any(text in line for text in PROGRAM_LINES):
            via.append(line)
    return Leaving(None, tuple(via), 0) if closed else None


def catalog_entries(path=CATALOG):
    """The preview names of the main menu's entries; empty when the catalog cannot be read."""
    try:
        table = path.read_text(encoding="utf-8").split("catalog_productions[CATALOG_PRODUCTION_COUNT] = {", 1)[1].split("};")[0]
    except (OSError, IndexError):
        return []
    return re.findall(r'\{"(\w+)", "[^"]*"\}', table)


def worth_starting(count, leads, visits):
    """The main menu's entries worth starting next: those not started yet (a
    first press on an entry may only arm it), else those whose screen was
    seen least often. `leads` holds the screen label each entry led to."""
    unknown = [entry for entry in range(count) if entry not in leads]
    if unknown:
        return unknown
    least = min(visits[label] for label in leads.values())
    return [entry for entry in range(count) if visits[leads[entry]] == least]


def towards(selection, goal):
    return "Left" if goal < selection else "Right" if goal > selection else "Return"


class Lost(Exception):
    """The driver no longer knows the screen: the program is ended by a signal."""


class Gone(Exception):
    """The program ended by itself."""


def run_quiet(*command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout


def screen_sum():
    return hashlib.md5(run_quiet("import", "-window", "root", "-depth", "8", "rgb:-")).hexdigest()


def screen_level():
    """Mean grey level of the whole screen, 0-255 (-1 when unknown)."""
    text = run_quiet("import", "-window", "root", "-colorspace", "gray", "-format", "%[fx:int(255*mean)]", "info:")
    return int(text) if text.strip().isdigit() else -1


def focus(how, value):
    """The newest visible window of a class or name gets the keyboard (no window manager gives it)."""
    windows = run_quiet("xdotool", "search", "--onlyvisible", how, value).split()
    return bool(windows) and subprocess.run(("xdotool", "windowfocus", "--sync", windows[-1]),
                                            stderr=subprocess.DEVNULL, check=False).returncode == 0


class Driver:
    first_label = ""  # of the screen the program starts with

    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.label = self.first_label
        self.sent = collections.Counter()
        self.visits = collections.Counter()
        self.problems = []
        self.log_offset = 0
        self.log_rest = b""
        self.pending = []  # log lines read but not yet followed
        self.stop_sampling = threading.Event()
        self.sampler = threading.Thread(target=self.sample_memory, daemon=True)

    # ---- The program, its log and its memory -------------------------------------
    def elapsed(self):
        return int(time.time() - self.args.start)

    def alive(self):
        try:
            with open(f"/proc/{self.args.pid}/stat", encoding="ascii", errors="replace") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (OSError, IndexError):
            return False

    def check_alive(self):
        if not self.alive():
            raise Gone

    def read_log(self):
        """The lines not yet followed, with those the program wrote since the last call."""
        try:
            with open(self.args.log, "rb") as log:
                log.seek(self.log_offset)
                data = log.read()
        except OSError:
            return self.pending
        self.log_offset += len(data)
        lines = (self.log_rest + data).split(b"\n")
        self.log_rest = lines.pop()
        self.pending += [line.decode("utf-8", "replace") for line in lines]
        return self.pending

    def resident_kb(self):
        try:
            with open(f"/proc/{self.args.pid}/status", encoding="ascii", errors="replace") as status:
                return next((line.split()[1] for line in status if line.startswith("VmRSS:")), None)
        except OSError:
            return None

    def write_sample(self, suffix=""):
        kb = self.resident_kb()
        if kb:
            with open(self.args.rss, "a", encoding="utf-8") as rss:
                rss.write(f"{self.elapsed()} {kb} {self.label}{suffix}\n")

    def sample_memory(self):
        next_sample = 0
        while self.alive() and not self.stop_sampling.is_set():
            self.write_sample()
            next_sample += 10
            while self.elapsed() < next_sample and not self.stop_sampling.wait(0.5):
                pass

    def end_sample(self):
        self.stop_sampling.set()
        self.sampler.join()
        self.write_sample(" end")

    # ---- Key log and findings ------------------------------------------------------
    def key_log(self, text):
        with open(self.args.keys, "a", encoding="utf-8") as keys:
            keys.write(f"[{self.elapsed()} s] {text}\n")

    def problem(self, text):
        self.problems.append(text)
        self.key_log(f"problem: {text}")

    def lost(self, text):
        self.problem(text)
        raise Lost

    def write_result(self):
        with open(self.args.result, "w", encoding="utf-8") as result:
            result.write("keys=" + "".join(f"{key}:{count} " for key, count in self.sent.items()) + "\n")
            result.write("screens=" + "".join(f"{name}:{count} " for name, count in self.visits.items()) + "\n")
            result.writelines(f"problem={text}\n" for text in self.problems)
            result.write(f"screen={self.label}\n")

    # ---- Keys and frames -----------------------------------------------------------
    def send(self, key, how="press"):
        self.check_alive()
        self.key_log(f"{self.label} {how} {key}")
        subprocess.run(("xdotool", {"press": "key", "down": "keydown", "up": "keyup"}[how], key), check=False)
        if how != "up":
            self.sent[key] += 1

    def pause(self, low, high):  # tenths of a second
        time.sleep(self.rng.randint(low, high) / 10)

    def wait_frames(self, count, seconds):
        """Waits for `count` changes of the picture: the frame that read a key is then over."""
        limit = time.time() + seconds
        last = screen_sum()
        while count > 0:
            self.check_alive()
            now = screen_sum()
            if now != last:
                count, last = count - 1, now
            if time.time() >= limit:
                return False
        return True

    def until(self, condition, seconds, step=0.2):
        """Waits for a condition while the program runs; False when it has not come within `seconds`."""
        limit = time.time() + seconds
        while not condition():
            self.check_alive()
            if time.time() >= limit:
                return False
            time.sleep(step)
        return True


# ---- The menu ---------------------------------------------------------------------
class MenuDriver(Driver):
    first_label = "intro"

    def __init__(self, args):
        super().__init__(args)
        self.screen = INTRO
        self.plain = False  # Tab in the main menu switches between the CRT and the plain picture
        self.idle_plain = None  # the mode of the first pause in the main menu
        # Half the main menu's keys head for an entry worth starting; what
        # each entry leads to is learnt from the log. A wrong belief about
        # the selection only makes the steering worse until it learns anew.
        self.entries = catalog_entries()
        if not self.entries:
            self.key_log(f"note: no entries in {CATALOG}; the main menu's keys are not steered")
        self.selection = 0
        self.leads = {}
        self.goal = None

    def row(self):
        return SCREENS[self.screen]

    def arrive(self, name, via=()):
        """The screen the log names is up and has the keyboard."""
        if name not in SCREENS:
            self.lost(f"the menu started the screen \"{name}\", which the driver has no keys for")
        self.screen, self.label = name, SCREENS[name].label
        self.visits[self.label] += 1
        self.key_log(f"note: on the {self.label} screen" + "".join(f" ({line})" for line in via))
        self.until(lambda: focus("--class", "menu"), 10, 0.1)
        if self.row().still:
            time.sleep(2)
        elif not self.wait_frames(3, 180):
            self.lost(f"the {self.label} screen stands still")

    def press(self, key):
        """A key that does not end the screen; the next one waits until a frame has read it
        (the main menu skips the keys that come in the frame behind a Tab)."""
        self.send(key)
        if key == "Tab":
            self.plain = not self.plain
        if self.screen == HOME and key in ("Left", "Right"):
            self.selection = max(0, min(len(self.entries) - 1, self.selection + (1 if key == "Right" else -1)))
        if self.row().still:
            time.sleep(0.2)
        elif not self.wait_frames(2, 60):
            self.lost(f"the {self.label} screen stands still after {key}")

    def press_to_leave(self, key):
        """A key that may end the screen: it stayed once it has drawn 10 more frames
        (a screen that leaves stops drawing at once) or, on a still one, after 15 s."""
        self.check_unprompted()
        shown, entry = self.label, self.selection if self.screen == HOME else None
        self.send(key)
        self.label = f"{shown}-leaving"  # memory samples until the outcome belong to no screen
        started, frames, last = time.time(), 0, screen_sum()
        while True:
            self.check_alive()
            self.read_log()
            leaving = follow(self.pending)
            if leaving and leaving.screen:
                del self.pending[:leaving.used]
                self.arrive(leaving.screen, leaving.via)
                if entry is not None and entry < len(self.entries) and self.leads.get(entry) != self.label:
                    self.leads[entry] = self.label
                    self.key_log(f"note: entry {entry} ({self.entries[entry]}) leads to the {self.label} screen")
                return
            waited = time.time() - started
            if leaving:
                if waited > 180:
                    self.lost(f"no screen named 180 s after {key} ended the {shown} screen")
                time.sleep(0.2)
            elif self.row().still:
                if waited >= 15:
                    break
                time.sleep(0.2)
            else:
                now = screen_sum()
                if now != last:
                    frames, last = frames + 1, now
                if frames >= 10:
                    break
                if waited > 60:
                    self.lost(f"the {shown} screen stands still after {key}")
        self.label = shown

    def hold(self, key):
        self.send(key, "down")
        self.pause(1, 80)
        self.send(key, "up")

    def random_key(self):
        row = self.row()
        self.pause(*row.wait)
        key = self.rng.choice(row.keys)
        if self.screen == HOME and self.entries and self.rng.randrange(2):
            goals = worth_starting(len(self.entries), self.leads, self.visits)
            if self.goal not in goals:
                self.goal = self.rng.choice(goals)
            key = towards(self.selection, self.goal)
        if key in row.held:
            self.hold(key)
        elif key in row.leaving:
            self.press_to_leave(key)
        else:
            self.press(key)

    def check_unprompted(self):
        """A screen that ended without a key of the driver's is not followed."""
        self.read_log()
        leaving = follow(self.pending)
        if leaving:
            self.lost(f"the {self.label} screen ended without a key (the menu went on to {leaving.screen})")
        self.pending.clear()

    def pause_home(self):
        """The main menu sits without keys until a memory sample was taken in the pause."""
        time.sleep(5)
        self.label = "main-idle"
        time.sleep(11)
        self.label = SCREENS[HOME].label

    def opening(self):
        """The intro comes up in the main menu's window; Space fades it out, then the main menu comes up."""
        def named():
            return [line[len(SCREEN_LINE):] for line in self.read_log() if line.startswith(SCREEN_LINE)]

        if not self.until(lambda: INTRO in named(), 180):
            self.lost("no intro within 180 s")
        names = named()
        outer = names[names.index(INTRO) - 1] if names.index(INTRO) > 0 else None
        self.pending.clear()
        self.visits[self.label] += 1
        self.key_log(f"note: on the {self.label} screen")
        self.until(lambda: focus("--class", "menu"), 10, 0.1)
        if not self.wait_frames(3, 180):
            self.lost("the intro stands still")
        if not self.until(lambda: screen_level() > 20, 60):
            self.problem("the intro does not come up")
        self.pause(5, 30)
        self.send("space")
        if not self.until(lambda: 0 <= screen_level() < 12, 60):
            self.problem("the intro does not fade out")
        if not self.until(lambda: screen_level() > 20, 60):
            self.problem("the main menu does not come up")
        self.wait_frames(10, 60)
        if outer not in SCREENS:
            self.lost(f"the intro ran inside \"{outer}\", a screen the driver has no keys for")
        self.screen, self.label = outer, SCREENS[outer].label
        self.visits[self.label] += 1
        self.key_log(f"note: on the {self.label} screen")

    def run(self):
        self.opening()
        deadline = time.time() + self.args.seconds  # counted from the main menu on
        while time.time() < deadline:
            self.check_alive()
            self.check_unprompted()
            if self.screen == HOME and self.idle_plain is None and self.elapsed() >= 60:
                self.pause_home()
                self.idle_plain = self.plain
                continue
            self.random_key()
        # Back to the main menu by the screens' own ways, in the mode of the first pause.
        for _ in range(20):
            if self.screen == HOME:
                break
            self.press_to_leave(self.row().back)
        else:
            self.lost("cannot get back to the main menu")
        if self.idle_plain is not None and self.plain != self.idle_plain:
            self.press("Tab")
        self.wait_frames(30, 60)
        self.pause_home()
        self.label = "main-idle"


# ---- The demo builds ------------------------------------------------------------
class DemoDriver(Driver):
    first_label = "title"

    def run(self):
        if not self.until(lambda: any(line.startswith("Application started") for line in self.read_log()), 120):
            self.problem("no start line")
        self.until(lambda: focus("--name", DEMO_WINDOW), 30, 0.1)
        self.visits["title"] += 1
        # Without Space the title stands still until its 360th frame, which
        # the CRT build under the sanitizer reaches only after a minute or more.
        still_limit = 60
        if self.rng.randrange(4) != 0:
            self.pause(2, 25)
            self.send("space")
        else:
            still_limit = 300
        time.sleep(5)
        self.label = "effects"
        self.visits["effects"] += 1
        if not self.wait_frames(3, still_limit):
            self.problem("the demo's screen stands still")
        while time.time() < self.args.start + self.args.seconds:
            self.send(self.rng.choice(DEMO_KEYS))
            self.pause(2, 15)
        self.check_alive()
        if not self.wait_frames(3, still_limit):
            self.problem("the demo's screen stands still at the end")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[0])
    parser.add_argument("program", choices=("menu", "demo"))
    parser.add_argument("--pid", type=int, required=True, help="the program's process")
    parser.add_argument("--start", type=float, required=True, help="its start, in seconds since 1970")
    parser.add_argument("--seconds", type=int, required=True, help="of random keys")
    parser.add_argument("--seed", type=int, required=True, help="of the random keys")
    for name in ("log", "keys", "rss", "result"):
        parser.add_argument(f"--{name}", required=True, help="file")
    args = parser.parse_args()
    driver = MenuDriver(args) if args.program == "menu" else DemoDriver(args)
    driver.sampler.start()
    code = 0
    try:
        driver.run()
        driver.end_sample()
        driver.send("Escape")  # the end of the program: soak.sh waits for it and its exit code
    except Lost:
        driver.problem(f"the driver lost track of the {args.program}'s screen; soak.sh ends it with a signal")
        driver.end_sample()
        code = 3
    except Gone:
        code = 2
    driver.write_result()
    return code


if __name__ == "__main__":
    sys.exit(main())
