#!/usr/bin/env python3
"""A differential replay corpus of what the programs visibly do.

Each case is a headless script made from (seed, index) alone: a weighted random
walk through the commands and prompts of quillriddle, quillriddle40 or pagelamp.
A run happens in a fresh directory holding the fixture files, and its digest
covers the exit status, the screen dumps, the tones, the printed bytes and every
file the directory holds afterwards. Recording keeps one line per case; replaying
runs the cases again and compares.

    tools/replay_corpus.py record BUILD                 # the whole corpus
    tools/replay_corpus.py replay BUILD [--first N]     # compare with it
    tools/replay_corpus.py show INDEX                   # one case's command line and script
    tools/replay_corpus.py run BUILD INDEX --out DIR    # one case's outputs, to read or diff
"""

import argparse
import base64
import concurrent.futures
import difflib
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "lib"))
from slowness import deadline  # noqa: E402
DEFAULT_CORPUS = ROOT / "tests" / "replay" / "corpus-digests.txt"
DEFAULT_SEED = 1
DEFAULT_COUNT = 10500
# Bumped whenever the generator changes what it makes: a corpus recorded by
# another generator cannot be compared.
GENERATOR_VERSION = 1
# One run's time limit, on a fast and idle machine (tests/lib/slowness.py stretches it).
RUN_TIMEOUT = 60

PROGRAMS = ("quillriddle", "quillriddle40", "pagelamp")
BINARIES = {"quillriddle": "game/quillriddle", "quillriddle40": "game/quillriddle40",
            "pagelamp": "viewer/pagelamp"}
# What a case of each program sets out to exercise; the walk around it is random.
# The index picks program and family in turn, so any run of consecutive indices
# from 0 covers every pair evenly.
GAME_FAMILIES = ("compose", "encode", "solve", "hidden", "solve_letters", "hint_answer",
                 "file_new", "file_existing", "file_bad", "read", "save", "clear_scores",
                 "print", "edit", "clock", "demo", "exit", "shared")
VIEWER_FAMILIES = ("topics", "text", "search", "help", "print_range", "print_all",
                   "colours", "volumes")

# Short plain texts that the fixture puzzle file holds, one line each, so that
# a walk knows what solves them in both Editions.
FIXTURE_PUZZLES = (
    ("Small Hours", "the owl hunts when the wood is still"),
    ("Harbour", "nets dry on the quay at noon"),
    ("Orchard", "ripe plums fall in the long grass"),
)
WORDS = ("the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "a", "cipher",
         "puzzle", "letter", "solve", "riddle", "quill", "ink", "moon", "river", "stone",
         "bright", "winter", "garden", "I", "am", "we", "do", "it", "zebra", "jazz",
         "quartz", "vex", "nymph", "glyph", "waltz", "kings", "don't", "3rd", "1984",
         "far-off", "yes!", "why?", "(maybe)", "end.", "x", "O.K.")
VIEWER_WORDS = ("the", "key", "file", "puzzle", "F4", "print", "help", "zzzz", "page",
                "cipher", "Pagelamp", "READ", "e", "solve mode", "volume", "~")


# ---------------------------------------------------------------------------
# Scripts

class Script:
    """The lines of a headless script, as they are built."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []

    def key(self, *names):
        """Named keys; a name of one character is that character typed."""
        for name in names:
            self.lines.append(("type " if len(name) == 1 else "key ") + name)

    def type(self, text):
        if text:
            self.lines.append("type " + text)

    def wait(self, seconds):
        self.lines.append(f"wait {seconds:g}")

    def clock(self, h, m, s):
        self.lines.append(f"clock {h:02d}:{m:02d}:{s:02d}")

    def printer(self, online):
        self.lines.append("printer " + ("online" if online else "offline"))

    def dump(self):
        self.lines.append("dump")

    def maybe_dump(self, p=0.15):
        if self.rng.random() < p:
            self.dump()

    def text(self):
        return "".join(line + "\n" for line in self.lines)


def pick(rng, weighted):
    """One item of a list of (weight, item) pairs."""
    total = sum(w for w, _ in weighted)
    r = rng.random() * total
    for w, item in weighted:
        r -= w
        if r < 0:
            return item
    return weighted[-1][1]


def random_clock(s):
    """A time of day, often just before a minute, an hour or midnight changes."""
    rng = s.rng
    kind = rng.randrange(5)
    if kind == 0:
        s.clock(23, 59, rng.randrange(40, 60))
    elif kind == 1:
        s.clock(rng.randrange(24), 59, rng.randrange(45, 60))
    elif kind == 2:
        s.clock(rng.randrange(24), rng.randrange(60), rng.randrange(50, 60))
    else:
        s.clock(rng.randrange(24), rng.randrange(60), rng.randrange(60))


def random_wait(s):
    rng = s.rng
    s.wait(pick(rng, [(5, rng.choice((0.1, 0.5, 1, 2, 3))), (4, rng.randrange(4, 70)),
                      (1, rng.randrange(60, 200)), (0.3, rng.randrange(3590, 3700))]))


class GameWalk:
    """A walk through the game's modes that keeps track of roughly where it is."""

    def __init__(self, rng, width, family):
        self.rng = rng
        self.s = Script(rng)
        self.width = width
        self.family = family
        self.mode = "compose"
        self.file_open = False
        self.file_puzzles = None  # the texts READ gives, when the walk knows them
        self.next_read = 0
        self.message = []   # the lines typed, as the walk knows them
        self.key_known = False
        self.from_file = False
        self.solve_text = None
        self.shared = False
        self.ended = False

    # -- pieces of text

    def phrase(self, limit):
        words = []
        while True:
            w = self.rng.choice(WORDS)
            if len(" ".join(words + [w])) > limit:
                break
            words.append(w)
            if self.rng.random() < 0.2:
                break
        return " ".join(words) or "a"

    def mixed_case(self, text):
        return "".join(c.upper() if self.rng.random() < 0.3 else c for c in text)

    # -- the title and the demo

    def title(self):
        s, rng = self.s, self.rng
        if rng.random() < 0.3:
            random_clock(s)
        if rng.random() < 0.2:
            s.printer(False)
        if rng.random() < 0.2:
            s.dump()
        if self.family == "demo" or rng.random() < 0.05:
            for _ in range(rng.choice((1, 1, 2))):
                s.key("F1")
                s.wait(rng.choice((1, 3, 7, 15, 30, 45, 90)))
                s.maybe_dump(0.5)
                # A key during the demo starts the program over at its title.
                s.key(rng.choice(("Enter", "F1", "F2", "Esc", "Up")))
                s.maybe_dump(0.3)
                if rng.random() < 0.4:
                    s.wait(rng.choice((1, 5, 9)))
        if rng.random() < 0.4:
            s.wait(rng.choice((0.5, 2, 9, 20)))
        s.key(rng.choice(("Enter", "Enter", "F2", "F3", "Esc", "Right")))
        if rng.random() < 0.05:
            s.type("x")

    # -- compose mode

    def type_message(self):
        s, rng = self.s, self.rng
        lines = []
        for _ in range(pick(rng, [(6, 1), (3, 2), (1, 3), (1, 4)])):
            lines.append(self.phrase(rng.choice((12, 25, 38, self.width - 2))))
        s.key("Home")
        for i, line in enumerate(lines):
            if i:
                s.key("Enter")
            s.type(self.mixed_case(line))
        self.message = [line.upper() for line in lines]
        if rng.random() < 0.1:
            # A line longer than the screen wraps at a word.
            s.type(" " + self.phrase(self.width * 2))
            self.message = None

    def edit_keys(self):
        s, rng = self.s, self.rng
        keys = ("Ins", "Del", "Backspace", "Left", "Right", "Up", "Down", "Home", "End",
                "Enter", "Ctrl+K", "Tab", "Shift+Tab", "Ctrl+Left", "Ctrl+Right")
        for _ in range(rng.randrange(1, 6)):
            if rng.random() < 0.3:
                s.type(self.mixed_case(rng.choice(WORDS)) + rng.choice(("", " ")))
            else:
                s.key(rng.choice(keys))
        self.message = None

    def compose_step(self):
        s, rng = self.s, self.rng
        f = self.family

        def boost(fam, w):  # the case's own family comes up six times as often
            return w * 6 if f == fam else w
        action = pick(rng, [
            (4, "message"), (boost("compose", 2), "edit"), (boost("encode", 3), "encode"),
            (boost("solve", 1.5), "solve"), (boost("hidden", 0.8), "hidden"),
            (boost("file_new", 0.6) + boost("file_existing", 0.6) + boost("file_bad", 0.6), "file"),
            (boost("clear_scores", 0.3), "clear_scores"), (boost("read", 1.5) if self.file_open else 0.2, "read"),
            (0.7, "clear"), (0.5, "ignored"), (boost("clock", 0.7), "clock"), (0.5, "printer"),
            (boost("exit", 0.15), "exit"),
        ])
        if action == "message":
            self.type_message()
        elif action == "edit":
            self.edit_keys()
        elif action in ("encode", "solve", "hidden"):
            if not self.message and rng.random() < 0.8:
                self.type_message()
            if action == "hidden":
                name = rng.choice(("Alt+F3", "Alt+F5"))
            else:
                name = "F3" if action == "encode" else "F5"
                if rng.random() < 0.1:
                    name = "scan:122" if name == "F3" else "scan:124"  # Alt+3 / Alt+5
            s.key(name)
            self.enter_solve(key_known=name in ("F3", "Alt+F3", "scan:122"), text=self.message)
        elif action == "file":
            self.file_command()
        elif action == "clear_scores":
            s.key("Alt+F4")
        elif action == "read":
            self.read()
        elif action == "clear":
            s.key("F7")
            self.message = []
        elif action == "ignored":
            s.key(rng.choice(("F1", "F6", "F9", "F10", "PgUp", "PgDn", "Alt+Q", "scan:99")))
        elif action == "clock":
            self.clock_step()
        elif action == "printer":
            s.printer(rng.random() < 0.6)
        elif action == "exit":
            s.key(rng.choice(("F2", "F2", "scan:121")))
            self.ended = True

    def clock_step(self):
        random_clock(self.s)
        random_wait(self.s)

    # -- prompts

    def prompt_text(self, text):
        """Types into a prompt, sometimes with slips put right."""
        s, rng = self.s, self.rng
        if rng.random() < 0.15:
            s.type("zz")
            s.key(rng.choice(("Backspace", "Left")), rng.choice(("Backspace", "Left")))
        if rng.random() < 0.1:
            s.key(rng.choice(("Esc", "Tab", "F3", "Up", "Home")))
        s.type(text)
        s.maybe_dump(0.1)
        s.key("Enter")

    def file_command(self):
        s, rng = self.s, self.rng
        s.key(rng.choice(("F4", "F4", "F4", "scan:123")))  # Alt+4 too
        self.file_open = False
        self.file_puzzles = None
        f = self.family
        while True:
            kind = pick(rng, [
                (6 if f == "file_existing" else 2, "puzzles"), (2, "quotes"),
                (6 if f == "file_new" else 1.5, "new"), (1, "empty"),
                (5 if f == "file_bad" else 1, "foreign"), (4 if f == "file_bad" else 0.7, "short"),
                (5 if f == "file_bad" else 1, "invalid"), (3 if f == "file_existing" else 1, "stats")])
            if kind == "invalid":
                self.prompt_text(rng.choice(("MY FILE", "A.B.C", "AB:CD", "FILE*", "FILE?",
                                             "", "              ", "X/Y", "A:PUZZLES.DAT",
                                             "TOOLONGFILENAME.DAT", "ab.c.d", "CON", "..")))
                s.maybe_dump(0.4)
                # The error prompt: Esc gives up, another key asks again; a name
                # that opened after all leaves the key to the walk.
                if rng.random() < 0.4:
                    s.key("Esc")
                    return
                s.key(rng.choice(("Enter", "x", "F1")))
                continue
            if kind == "foreign":
                self.prompt_text(self.mixed_case(rng.choice(("NOTES.TXT", "notes.txt"))))
                s.maybe_dump(0.5)
                s.key(rng.choice(("Enter", "Esc", "y")))
                return
            if kind == "new":
                self.prompt_text(self.mixed_case(rng.choice(("NEW.DAT", "MINE", "P2.DAT", "x-1.q"))))
                if not self.answer_new_file():
                    return
                self.file_puzzles = []
            elif kind == "empty":
                self.prompt_text(self.mixed_case("EMPTY.DAT"))
                if not self.answer_new_file():
                    return
                self.file_puzzles = []
            elif kind == "puzzles":
                self.prompt_text(self.mixed_case(rng.choice(("PUZZLES.DAT", "puzzles.dat"))))
                self.file_puzzles = [text for _, text in FIXTURE_PUZZLES]
            elif kind == "stats":
                self.prompt_text(self.mixed_case("STATS.DAT"))
                self.file_puzzles = None
            elif kind == "short":
                self.prompt_text(self.mixed_case("SHORT.DAT"))
                s.maybe_dump(0.4)
            else:
                self.prompt_text(self.mixed_case("QUOTES"))
            break
        s.maybe_dump(0.3)
        initials = rng.choice(("abc", "AB", "", "Q", "ZZZZZ", "abc", "x y", "~1"))
        self.prompt_text(initials)
        self.file_open = True
        self.next_read = 0
        s.maybe_dump(0.3)

    def answer_new_file(self):
        """The new-file question: wrong answers first at times. True for yes."""
        s, rng = self.s, self.rng
        for _ in range(rng.choice((0, 0, 1, 2))):
            self.prompt_text(rng.choice(("", "x", "yes", "1")))
        yes = rng.random() < (0.8 if self.family == "file_new" else 0.6)
        self.prompt_text(rng.choice(("Y", "y")) if yes else rng.choice(("N", "n")))
        return yes

    def read(self):
        self.s.key(self.rng.choice(("F8", "F8", "F8", "scan:127")))  # Alt+8 too
        text = None
        if self.file_puzzles:
            text = self.file_puzzles[self.next_read % len(self.file_puzzles)]
            self.next_read += 1
        if self.file_open and self.file_puzzles != []:
            self.enter_solve(key_known=True, text=[text.upper()] if text else None, from_file=True)

    # -- solve mode

    def enter_solve(self, key_known, text, from_file=False):
        self.mode = "solve"
        self.key_known = key_known
        self.from_file = from_file
        self.solve_text = text if key_known else None
        self.s.maybe_dump(0.3)

    def solve_correctly(self):
        """Types the plain text over the cryptogram from its first cell."""
        s, rng = self.s, self.rng
        s.key("Home")
        for i, line in enumerate(self.solve_text):
            if i:
                s.key("Enter")
            if rng.random() < 0.2 and len(line) > 4:
                # A wrong letter first, put right by going back.
                s.type(line[:3])
                s.type("Q" if line[3] != "Q" else "J")
                s.key("Backspace")
                s.type(line[3:])
            else:
                s.type(line)
        self.mode = "finished"

    def solve_step(self):
        s, rng = self.s, self.rng
        f = self.family
        known = bool(self.solve_text) and self.key_known
        action = pick(rng, [
            (4 if f == "solve_letters" else 2, "letters"), (1.5, "moves"),
            ((8 if f in ("solve_letters", "read") else 2) if known else 0, "solve"),
            (1, "jump"), (3 if f == "hint_answer" else 0.8, "hint"), (2 if f == "hint_answer" else 0.4, "answer"),
            (0.6, "sound"), (0.5, "clear"), (4 if f == "print" else 0.5, "print"),
            (4 if f == "save" else 0.5, "save"), (4 if f == "edit" else 0.3, "edit"),
            (0.6, "quit"), (2 if f == "clock" else 0.6, "wait"), (0.3, "ignored"),
        ])
        if action == "letters":
            for _ in range(rng.randrange(1, 8)):
                s.type(rng.choice("abcdefghijklmnopqrstuvwxyzETAOIN  .7"))
            if rng.random() < 0.2:
                s.key("Backspace")
        elif action == "moves":
            for _ in range(rng.randrange(1, 5)):
                s.key(rng.choice(("Left", "Right", "Up", "Down", "Home", "End", "Tab", "Shift+Tab",
                                  "Ctrl+Left", "Ctrl+Right", "Enter", "Backspace")))
        elif action == "solve":
            self.solve_correctly()
        elif action == "jump":
            s.key("Alt+" + rng.choice("ETAOINSRHLDCUMQXZ"))
        elif action == "hint":
            for _ in range(rng.choice((1, 1, 2, 4))):
                if rng.random() < 0.4:
                    s.key(rng.choice(("Right", "Tab", "Alt+E", "Alt+T")))
                s.key(rng.choice(("F1", "F1", "scan:120")))
        elif action == "answer":
            s.key(rng.choice(("F3", "F3", "scan:122")))
            if self.key_known:
                self.mode = "finished"
        elif action == "sound":
            s.key(rng.choice(("F5", "scan:124")))
            random_wait(s)
        elif action == "clear":
            s.key("F7")
        elif action == "print":
            self.print_command()
        elif action == "save":
            self.save_command()
        elif action == "edit":
            s.key(rng.choice(("F10", "scan:129")))
            if not self.key_known:
                self.mode = "compose"
                if rng.random() < 0.5:
                    self.edit_keys()
        elif action == "quit":
            s.key("F2")
            self.mode = "compose"
            self.message = []
        elif action == "wait":
            if rng.random() < 0.3:
                random_clock(s)
            random_wait(s)
        else:
            s.key(rng.choice(("F4", "F8", "Ins", "Del", "PgDn", "Alt+F3")))
        s.maybe_dump(0.15)

    def finished_step(self):
        s, rng = self.s, self.rng
        action = pick(rng, [(2, "read"), (1.5, "compose"), (1, "print"), (1, "save"), (0.7, "other")])
        if action == "read":
            if self.file_open and self.file_puzzles != []:
                self.read()
            else:
                s.key("F8")
                if rng.random() < 0.5:
                    s.key("F2")
                    self.mode = "compose"
        elif action == "compose":
            s.key("F2")
            self.mode = "compose"
            self.message = []
        elif action == "print":
            self.print_command()
        elif action == "save":
            self.save_command()
        else:
            s.key(rng.choice(("F1", "F3", "F7", "a", "Left", "F10")) if rng.random() < 0.5 else "Tab")
            random_wait(s)

    def print_command(self):
        s, rng = self.s, self.rng
        if rng.random() < 0.5:
            s.printer(rng.random() < 0.5)
        s.key(rng.choice(("F9", "F9", "scan:128")))  # Alt+9 too
        s.maybe_dump(0.4)
        # Offline, the printer prompt waits: other keys retry, Esc gives up.
        for _ in range(rng.choice((0, 1, 2))):
            if rng.random() < 0.5:
                s.printer(True)
            s.key(rng.choice(("Enter", "x", "F1")))
        if rng.random() < 0.5:
            s.key("Esc")

    def save_command(self):
        s, rng = self.s, self.rng
        s.key(rng.choice(("F6", "F6", "scan:125")))  # Alt+6 too
        if self.file_open and not self.from_file:
            title = rng.choice(("", "my puzzle", "A" * 35, "Night & Day: (1)", self.phrase(30)))
            self.prompt_text(title)
            self.mode = "compose"
            self.message = []
            if self.file_puzzles is not None and self.solve_text and self.key_known:
                self.file_puzzles.append(" ".join(self.solve_text))
            else:
                self.file_puzzles = None

    # -- the whole walk

    def start_shared(self, plain):
        """The game starts in solve mode on the link's puzzle, without its title."""
        self.shared = True
        self.enter_solve(key_known=plain is not None, text=plain)

    def make(self):
        if not self.shared:
            self.title()
        steps = self.rng.randrange(6, 40)
        for _ in range(steps):
            if self.ended:
                break
            {"compose": self.compose_step, "solve": self.solve_step,
             "finished": self.finished_step}[self.mode]()
            self.s.maybe_dump(0.12)
        if not self.ended and self.rng.random() < 0.35:
            # EXIT, from compose mode as the game allows it.
            if self.mode != "compose":
                self.s.key("F2")
            self.s.key("F2")
        return self.s.text()


class ViewerWalk:
    """A walk through Pagelamp's topic list, text view, help and printing."""

    def __init__(self, rng, family):
        self.rng = rng
        self.s = Script(rng)
        self.family = family
        self.mode = "list"
        self.ended = False

    def list_step(self):
        s, rng = self.s, self.rng
        f = self.family
        action = pick(rng, [
            (4, "move"), (5 if f in ("text", "search", "volumes") else 2, "open"),
            (4 if f == "help" else 0.6, "help"), (5 if f == "print_range" else 0.6, "range"),
            (5 if f == "print_all" else 0.3, "all"), (5 if f == "colours" else 0.6, "colour"),
            (0.4, "wait"), (0.15, "leave"), (0.3, "other"),
        ])
        if action == "move":
            for _ in range(rng.randrange(1, 8)):
                s.key(rng.choice(("Up", "Down", "Down", "PgUp", "PgDn", "PgDn", "Home", "End")) if rng.random() < 0.7
                      else rng.choice("82936"))
        elif action == "open":
            s.key("Enter")
            self.mode = "text"
        elif action == "help":
            s.key("F1")
            for _ in range(rng.randrange(0, 6)):
                s.key(rng.choice(("Enter", "Enter", "x", "Down")))
                s.maybe_dump(0.3)
            if rng.random() < 0.8:
                s.key("Esc")
        elif action in ("range", "all"):
            self.print_command(action)
        elif action == "colour":
            for _ in range(rng.randrange(1, 5)):
                s.key(rng.choice(("F5", "F7", "F9")))
        elif action == "wait":
            random_wait(s)
        elif action == "leave":
            s.key("Esc")
            self.ended = True
        else:
            s.key(rng.choice(("F3", "F8", "F10", "Left", "Right", "Tab", "Alt+A", "Backspace")))

    def print_command(self, action):
        s, rng = self.s, self.rng
        if rng.random() < 0.4:
            s.printer(rng.random() < 0.5)
        if action == "all":
            s.key("F6")
        else:
            first = rng.choice(("F2", "F4"))
            s.key(first)
            s.maybe_dump(0.4)
            for _ in range(rng.randrange(0, 4)):
                s.key(rng.choice(("Up", "Down", "PgDn")))
            if rng.random() < 0.15:
                s.key(first)  # the same mark again, elsewhere
                s.key("Down")
            if rng.random() < 0.1:
                return  # one mark left standing
            s.key("F4" if first == "F2" else "F2")
        s.maybe_dump(0.4)
        # The paper prompt, then (offline) the printer prompt: Enter goes on, Esc cancels.
        for _ in range(rng.choice((0, 1, 1, 2))):
            if rng.random() < 0.3:
                s.printer(True)
            s.key(rng.choice(("Enter", "Enter", "x")))
            s.maybe_dump(0.3)
        s.key(rng.choice(("Enter", "Enter", "Esc")))
        if rng.random() < 0.3:
            s.key("Esc")  # a stop while printing, or more

    def text_step(self):
        s, rng = self.s, self.rng
        f = self.family
        action = pick(rng, [
            (5, "move"), (5 if f == "search" else 1, "search"), (1.5 if f == "search" else 0.3, "again"),
            (1 if f == "help" else 0.3, "help"), (1, "back"), (0.1, "break"), (0.5, "colour"), (0.3, "wait"),
        ])
        if action == "move":
            for _ in range(rng.randrange(1, 9)):
                s.key(rng.choice(("Up", "Down", "PgUp", "PgDn", "PgDn", "Left", "Right", "Right", "Home", "End"))
                      if rng.random() < 0.75 else rng.choice("8239466"))
        elif action == "search":
            s.key(rng.choice(("/", "/", "code:6")))
            s.maybe_dump(0.2)
            word = rng.choice(VIEWER_WORDS)
            s.type(word.upper() if rng.random() < 0.3 else word)
            if rng.random() < 0.15:
                s.key("Backspace")
            s.key("Enter" if rng.random() < 0.9 else "Esc")
        elif action == "again":
            s.type("n")
        elif action == "help":
            s.key("F1")
            for _ in range(rng.randrange(0, 4)):
                s.key("Enter")
            s.key("Esc")
        elif action == "back":
            s.key("Esc")
            self.mode = "list"
        elif action == "break":
            s.key("code:3")
            self.ended = True
        elif action == "colour":
            s.key(rng.choice(("F5", "F7", "F9")))
        else:
            random_wait(s)

    def make(self):
        s, rng = self.s, self.rng
        if rng.random() < 0.2:
            random_clock(s)
        for _ in range(rng.randrange(4, 30)):
            if self.ended:
                break
            (self.list_step if self.mode == "list" else self.text_step)()
            s.maybe_dump(0.2)
        if not self.ended and rng.random() < 0.5:
            if self.mode == "text":
                s.key("Esc")
            s.key("Esc")
        return s.text()


# Documents the viewer opens: arguments, and which of them a case starts on.
VIEWER_DOCUMENTS = ((["QUILL"], 4), (["--columns", "40", "QUILL40"], 2), (["SAMPLE"], 3),
                    (["sample.con"], 0.5), (["--columns", "40", "SAMPLE"], 0.5), (["./Quill"], 0.3),
                    (["NOSUCH"], 0.1))
# Demo scripts put in the directory: keys to play (a byte 0 and a scan code for an
# extended key, a byte 1 for a long pause, Ctrl+Z to end), or none at all.
DEMO_SCRIPTS = (b"", b"\x1a", b"HI THERE\x00\x4b\x00\x4bX\x00\x3d\x01\x00\x3b\x01\x00\x3c",
                b"SEND HELP\x00\x3f\x01ABC\x00\x3c\x1aIGNORED", b"\x00")


def shared_link(rng, width):
    """A --puzzle link: a plain text with its key, a cryptogram alone, or a code that
    holds no puzzle; with the address before it or the code alone. Returns the link
    and the plain lines when the game knows them."""
    lines = [GameWalk(rng, width, "shared").phrase(rng.choice((20, width - 2))).upper()
             for _ in range(pick(rng, [(4, 1), (2, 2), (1, 4)]))]
    kind = pick(rng, [(5, "keyed"), (2, "cryptogram"), (0.5, "wide"), (0.5, "five"),
                      (0.5, "bad key"), (0.5, "garbled")])
    if kind in ("keyed", "bad key"):
        while True:
            key = list("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
            rng.shuffle(key)
            if all(k != chr(65 + i) for i, k in enumerate(key)):
                break
        if kind == "bad key":
            key[3] = key[4]
        head = "K" + "".join(key)
    else:
        head = "C"
    if kind == "wide":
        lines = ["W" * (width + 1)]
    elif kind == "five":
        lines = ["A B"] * 5
    text = head + "\n" + "\n".join(lines)
    code = base64.urlsafe_b64encode(text.encode()).decode().rstrip("=")
    if kind == "garbled":
        code = code[:-1] + "*"
    link = rng.choice(("https://example.org/quill/#puzzle=" + code, code))
    return link, (lines if kind == "keyed" else None)


def make_case(seed, index):
    """The case of this index: program, family, arguments, fixture and script."""
    rng = random.Random(f"replay:{GENERATOR_VERSION}:{seed}:{index}")
    program = PROGRAMS[index % len(PROGRAMS)]
    if program == "pagelamp":
        family = VIEWER_FAMILIES[(index // len(PROGRAMS)) % len(VIEWER_FAMILIES)]
        args = list(pick(rng, [(w, d) for d, w in VIEWER_DOCUMENTS]))
        # A volume that is not at hand makes the viewer ask for its diskette.
        missing = []
        if family == "volumes" or rng.random() < 0.05:
            if family == "volumes" and rng.random() < 0.6:
                args = ["SAMPLE"]
            document = args[-1].split(".")[0].upper()
            missing = [document + rng.choice((".DCB", ".DCB", ".DCA") if document == "SAMPLE" else (".DCA",))]
        script = ViewerWalk(rng, family).make()
        return {"index": index, "program": program, "family": family, "args": args,
                "missing": missing, "extra": {}, "script": script}
    family = GAME_FAMILIES[(index // len(PROGRAMS)) % len(GAME_FAMILIES)]
    width = 40 if program == "quillriddle40" else 80
    walk = GameWalk(rng, width, family)
    args, extra = [], {}
    if family == "shared":
        link, plain = shared_link(rng, width)
        args = ["--puzzle", link]
        walk.start_shared(plain)
    if family == "demo" and rng.random() < 0.5:
        # A demo script of the directory's own: one that plays, or one that cannot.
        name = "DEMO40.DAT" if width == 40 else "DEMO.DAT"
        extra[name] = rng.choice(DEMO_SCRIPTS)
    script = walk.make()
    return {"index": index, "program": program, "family": family, "args": args,
            "missing": [], "extra": extra, "script": script}


# ---------------------------------------------------------------------------
# Fixtures and runs

def make_fixtures(build, into):
    """The files every run starts from, made from this build."""
    into = Path(into)
    game = into / "game"
    viewer = into / "viewer"
    game.mkdir(parents=True)
    viewer.mkdir(parents=True)
    data = Path(build) / "data"
    shutil.copyfile(data / "QUOTES", game / "QUOTES")
    source = into / "puzzles.txt"
    source.write_text("".join(f"{title}\n{text}\n\n" for title, text in FIXTURE_PUZZLES))
    tool = Path(build) / "puzzletool" / "quillriddle-puzzles"
    subprocess.run([str(tool), "add", str(game / "PUZZLES.DAT"), "--titled", str(source), "--seed", "7"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    puzzles = (game / "PUZZLES.DAT").read_bytes()
    # A file with statistics to show and a player table with no free entry left.
    exported = subprocess.run([str(tool), "export", str(game / "PUZZLES.DAT")], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    players = "".join(f"player {k} {2 + k % 3} {'ABC' if k == 10 else f'P{k:02d}'}\n" for k in range(50))
    exported = exported.replace("marker 26\n", "marker 26\n" + players, 1)
    exported = exported.replace("solves 0\ntotal 0\nbest 0\nby\n", "solves 3\ntotal 200\nbest 45\nby XYZ\n", 2)
    (into / "stats.txt").write_text(exported)
    subprocess.run([str(tool), "import", str(game / "STATS.DAT"), str(into / "stats.txt")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    (into / "stats.txt").unlink()
    # Cut off inside its third puzzle: the header counts more than the file holds.
    (game / "SHORT.DAT").write_bytes(puzzles[:395 * 3 + 120])
    (game / "NOTES.TXT").write_bytes(b"Shopping: bread, tea, a new quill.\r\n" * 20)
    (game / "EMPTY.DAT").write_bytes(b"")
    for name in sorted(os.listdir(data)):
        if name.upper().split(".")[0] in ("QUILL", "QUILL40", "SAMPLE"):
            shutil.copyfile(data / name, viewer / name)
    for d in (game, viewer):
        for f in d.iterdir():
            f.chmod(0o644)
    source.unlink()


def frame(label, data):
    """One part of a digest: its label and length, so that parts cannot run together."""
    return label.encode() + b" " + str(len(data)).encode() + b"\n" + data + b"\n"


def run_case(build, fixtures, case, keep=None):
    """Runs one case; returns (digest, outputs). keep: a directory for the outputs."""
    with tempfile.TemporaryDirectory(prefix="replay-") as tmp:
        tmp = Path(tmp)
        work = tmp / "run"
        out = tmp / "out"
        out.mkdir()
        kind = "viewer" if case["program"] == "pagelamp" else "game"
        shutil.copytree(Path(fixtures) / kind, work)
        for name in case["missing"]:
            (work / name).unlink(missing_ok=True)
        for name, data in case["extra"].items():
            (work / name).write_bytes(data)
        # A demo script plays only from a directory and file that others cannot write.
        work.chmod(0o755)
        for f in work.iterdir():
            f.chmod(0o644)
        (out / "script").write_text(case["script"])
        command = [str(Path(build) / BINARIES[case["program"]]), "--headless", str(out / "script"),
                   "--dump", str(out / "dump"), "--tones", str(out / "tones"),
                   "--printer", str(out / "printer")] + case["args"]
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(tmp), "LC_ALL": "C",
               "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", ""),
               "UBSAN_OPTIONS": os.environ.get("UBSAN_OPTIONS", "")}
        try:
            proc = subprocess.run(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=deadline(RUN_TIMEOUT))
            status, stderr = str(proc.returncode), proc.stderr
        except subprocess.TimeoutExpired:
            status, stderr = "timeout", b""
        outputs = {"status": status.encode(), "stderr": stderr}
        for name in ("dump", "tones", "printer"):
            path = out / name
            outputs[name] = path.read_bytes() if path.exists() else b""
        files = {}
        for path in sorted(work.rglob("*")):
            if path.is_file():
                files[str(path.relative_to(work))] = path.read_bytes()
        digest = hashlib.sha256()
        for name in ("status", "dump", "tones", "printer"):
            digest.update(frame(name, outputs[name]))
        for name, data in files.items():
            digest.update(frame("file " + name, data))
        if keep is not None:
            keep = Path(keep)
            keep.mkdir(parents=True, exist_ok=True)
            for name in ("status", "stderr", "dump", "tones", "printer"):
                (keep / name).write_bytes(outputs[name])
            (keep / "script").write_text(case["script"])
            (keep / "command").write_text(" ".join(command[:1] + ["--headless", "script"] + case["args"]) + "\n")
            if (keep / "files").exists():
                shutil.rmtree(keep / "files")
            shutil.copytree(work, keep / "files")
        outputs["files"] = files
        return digest.hexdigest(), outputs


# Each worker process makes its fixtures once, from the build it runs.
_worker = {}


def _init_worker(build, fixtures):
    _worker["build"] = build
    _worker["fixtures"] = fixtures


def _digest_of(seed_index):
    seed, index = seed_index
    case = make_case(seed, index)
    digest, outputs = run_case(_worker["build"], _worker["fixtures"], case)
    return index, case["program"], case["family"], digest, outputs["status"].decode()


def run_many(build, seed, indices, jobs):
    """Digests of the cases, in index order, run by a pool of worker processes."""
    with tempfile.TemporaryDirectory(prefix="replay-fixtures-") as fixtures:
        make_fixtures(build, fixtures)
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs, initializer=_init_worker,
                                                    initargs=(str(build), fixtures)) as pool:
            return list(pool.map(_digest_of, [(seed, i) for i in indices], chunksize=8))


def check_build(build):
    for program, binary in BINARIES.items():
        if not (Path(build) / binary).exists():
            sys.exit(f"{program} is not built in {build} ({binary})")


# ---------------------------------------------------------------------------
# The corpus file

def header(seed):
    return (f"# Replay corpus: generator {GENERATOR_VERSION}, seed {seed}. Made by "
            "tools/replay_corpus.py record; one case a line: index program family sha256.\n")


def read_corpus(path):
    seed, version, entries = None, None, {}
    for line in Path(path).read_text().splitlines():
        if line.startswith("#"):
            words = line.replace(",", "").replace(".", " ").split()
            if "generator" in words:
                version = int(words[words.index("generator") + 1])
            if "seed" in words:
                seed = int(words[words.index("seed") + 1])
            continue
        index, program, family, digest = line.split()
        entries[int(index)] = (program, family, digest)
    if version != GENERATOR_VERSION:
        sys.exit(f"{path} was recorded by generator {version}, this is generator {GENERATOR_VERSION}: record it again")
    return seed, entries


def show_command(index, corpus):
    return f"tools/replay_corpus.py show {index}" + ("" if corpus == DEFAULT_CORPUS else f" --corpus {corpus}")


# ---------------------------------------------------------------------------
# Commands

def cmd_record(a):
    check_build(a.build)
    results = run_many(a.build, a.seed, range(a.count), a.jobs)
    with open(a.corpus, "w") as out:
        out.write(header(a.seed))
        for index, program, family, digest, _ in results:
            out.write(f"{index} {program} {family} {digest}\n")
    statuses = {}
    for r in results:
        statuses[r[4]] = statuses.get(r[4], 0) + 1
    print(f"recorded {len(results)} cases in {a.corpus}; exit statuses: {statuses}")
    return 0


def print_outputs(outputs, label):
    print(f"--- {label}: exit status {outputs['status'].decode()}")
    if outputs["stderr"]:
        print(f"--- {label}: standard error\n{outputs['stderr'].decode(errors='replace')}")
    print(f"--- {label}: tones\n{outputs['tones'].decode(errors='replace')}")
    print(f"--- {label}: printer bytes {outputs['printer']!r}")
    for name, data in outputs["files"].items():
        print(f"--- {label}: file {name}, {len(data)} bytes, sha256 {hashlib.sha256(data).hexdigest()}")
    print(f"--- {label}: dumps\n{outputs['dump'].decode(errors='replace')}")


def diff_outputs(old, new):
    """A unified diff of every part of two runs that differs."""
    for name in ("status", "dump", "tones", "printer"):
        if old[name] != new[name]:
            a = old[name].decode(errors="replace").splitlines(keepends=True)
            b = new[name].decode(errors="replace").splitlines(keepends=True)
            sys.stdout.writelines(difflib.unified_diff(a, b, f"baseline/{name}", f"current/{name}"))
            print()
    for name in sorted(set(old["files"]) | set(new["files"])):
        a, b = old["files"].get(name), new["files"].get(name)
        if a != b:
            print(f"file {name}: baseline {'missing' if a is None else len(a)} bytes,"
                  f" current {'missing' if b is None else len(b)} bytes; they differ")


def cmd_replay(a):
    check_build(a.build)
    seed, entries = read_corpus(a.corpus)
    indices = sorted(entries)
    if a.first is not None:
        indices = [i for i in indices if i < a.first]
    if a.index:
        indices = [i for i in a.index if i in entries]
    results = run_many(a.build, seed, indices, a.jobs)
    mismatches = []
    for index, program, family, digest, status in results:
        want_program, want_family, want = entries[index]
        if (program, family, digest) != (want_program, want_family, want):
            mismatches.append(index)
            print(f"MISMATCH case {index} ({program} {family}, exit status {status}): "
                  f"regenerate with: {show_command(index, a.corpus)}")
    print(f"replayed {len(results)} cases of {a.corpus}: {len(mismatches)} differ")
    if mismatches and (a.show_outputs or a.baseline_build):
        with tempfile.TemporaryDirectory(prefix="replay-fixtures-") as fixtures:
            make_fixtures(a.build, Path(fixtures) / "current")
            if a.baseline_build:
                make_fixtures(a.baseline_build, Path(fixtures) / "baseline")
            for index in mismatches[:a.show_limit]:
                case = make_case(seed, index)
                print(f"=== case {index}: {case['program']} {' '.join(case['args'])}\n{case['script']}")
                _, new = run_case(a.build, Path(fixtures) / "current", case)
                if a.baseline_build:
                    _, old = run_case(a.baseline_build, Path(fixtures) / "baseline", case)
                    diff_outputs(old, new)
                else:
                    print_outputs(new, "current build")
    return 1 if mismatches else 0


def cmd_show(a):
    seed = read_corpus(a.corpus)[0] if a.seed is None and Path(a.corpus).exists() else (a.seed or DEFAULT_SEED)
    case = make_case(seed, a.index)
    print(f"# case {a.index} of seed {seed}: {case['family']}")
    changes = [f"without {name}" for name in case["missing"]] + [f"with {name} holding {data!r}" for name, data in case["extra"].items()]
    print(f"# run in a copy of the fixtures{' ' + ', '.join(changes) if changes else ''}:")
    print(f"#   {case['program']} --headless SCRIPT --dump F --tones F --printer F {' '.join(case['args'])}")
    sys.stdout.write(case["script"])
    return 0


def cmd_run(a):
    check_build(a.build)
    seed = read_corpus(a.corpus)[0] if Path(a.corpus).exists() else DEFAULT_SEED
    case = make_case(seed, a.index)
    with tempfile.TemporaryDirectory(prefix="replay-fixtures-") as fixtures:
        make_fixtures(a.build, fixtures)
        digest, outputs = run_case(a.build, fixtures, case, keep=a.out)
    if a.out is None:
        print_outputs(outputs, f"case {a.index}")
    print(f"case {a.index}: {case['program']} {case['family']} {digest}"
          + (f"; outputs in {a.out}" if a.out else ""))
    return 0


def absolute(path):
    # Cases run in directories of their own: a build named from here must still be found.
    return os.path.abspath(path)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    jobs = len(os.sched_getaffinity(0))  # the cores this run may use (taskset), not all the machine's

    r = sub.add_parser("record", help="run every case and write the corpus of digests")
    r.add_argument("build", type=absolute, help="the build directory whose programs are run")
    r.add_argument("--count", type=int, default=DEFAULT_COUNT)
    r.add_argument("--seed", type=int, default=DEFAULT_SEED)
    r.add_argument("--corpus", type=Path, default=DEFAULT_CORPUS)
    r.add_argument("-j", "--jobs", type=int, default=jobs)
    r.set_defaults(run=cmd_record)

    p_replay = sub.add_parser("replay", help="run the corpus's cases again and compare their digests")
    p_replay.add_argument("build", type=absolute)
    p_replay.add_argument("--corpus", type=Path, default=DEFAULT_CORPUS)
    p_replay.add_argument("--first", type=int, help="only the cases with an index below this")
    p_replay.add_argument("--index", type=int, action="append", help="only this case (repeatable)")
    p_replay.add_argument("-j", "--jobs", type=int, default=jobs)
    p_replay.add_argument("--show-outputs", action="store_true",
                          help="print the current build's outputs of each differing case")
    p_replay.add_argument("--baseline-build", type=absolute, help="an older build: a unified diff of its outputs and the current ones")
    p_replay.add_argument("--show-limit", type=int, default=5, help="at most this many cases shown (default 5)")
    p_replay.set_defaults(run=cmd_replay)

    s = sub.add_parser("show", help="print one case's command line and script")
    s.add_argument("index", type=int)
    s.add_argument("--seed", type=int)
    s.add_argument("--corpus", type=Path, default=DEFAULT_CORPUS)
    s.set_defaults(run=cmd_show)

    o = sub.add_parser("run", help="run one case and print or keep its outputs")
    o.add_argument("build", type=absolute)
    o.add_argument("index", type=int)
    o.add_argument("--corpus", type=Path, default=DEFAULT_CORPUS)
    o.add_argument("--out", type=Path, help="a directory for the outputs, the script and the files")
    o.set_defaults(run=cmd_run)

    a = p.parse_args(argv)
    return a.run(a)


if __name__ == "__main__":
    sys.exit(main())
