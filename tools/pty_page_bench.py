#!/usr/bin/env python3
"""Moves through a text in a pager running under a pseudo-terminal of 80 x 25, one key
at a time, and reports for each run of keys the bytes the pager wrote to the terminal
and the CPU time it used, then its memory.

Usage: pty_page_bench.py NAME END_TEXT START_KEYS QUIT_KEYS --page-lines N [--term TERM] RUN... -- COMMAND ARGS...
  END_TEXT      bytes in the output that say the end is shown: "(END)" for less, the bell
                for pagelamp (its diff renderer need not write a message's text in one run)
  START_KEYS    keys that bring up the first page of text, one at a time ("" for none)
  QUIT_KEYS     keys that leave the pager, one at a time
  --page-lines  text lines a page shows (PgDn and PgUp move by that many)
  --term        the TERM the pager runs under (xterm-256color)
  RUN           KEY:COUNT, KEY one of down, up, pgdn, pgup; COUNT a number, or "end" to
                press the key until END_TEXT shows. The runs follow one another.
  Keys are Python string literals without quotes' escapes resolved, e.g. "\r" or "\x1b".
Each key is sent once the answer to the previous one has arrived, as a person would.
A counted key whose answer rings the bell was refused (a key in a form the pager does
not take, or the text's end): the run stops with an error, as its figures would be of
something else than moving.

One line per run:  NAME KEY keys=K bytes=B cpu_ns=C lines_per_key=L
then:              NAME memory hwm=KiB rss=KiB pss=KiB exit=S
The program runs in an environment of its own (see pty_pager.py) with an empty HOME.
"""
import os
import sys
import tempfile
import time

from pty_pager import cpu_ns, keys, leave, memory_kib, read_some, start

KEYS = {"down": b"\x1b[B", "up": b"\x1b[A", "pgdn": b"\x1b[6~", "pgup": b"\x1b[5~"}
# A terminal sends the arrows as SS3 sequences once the program has set application
# cursor keys (DECCKM), as less does: it takes no other form of them then.
APPLICATION_ARROWS = {"down": b"\x1bOB", "up": b"\x1bOA"}
DECCKM_ON, DECCKM_OFF = b"\x1b[?1h", b"\x1b[?1l"
PAGE_KEYS = ("pgdn", "pgup")


def main():
    sep = sys.argv.index("--")
    args = sys.argv[1:sep]
    at = args.index("--page-lines")
    page_lines = int(args[at + 1])
    del args[at:at + 2]
    term = None
    if "--term" in args:
        at = args.index("--term")
        term = args[at + 1]
        del args[at:at + 2]
    name, end_text = args[0], keys(args[1])
    start_keys, quit_keys = keys(args[2]), keys(args[3])
    runs = [(k, c) for k, c in (r.split(":") for r in args[4:])]
    for key, count in runs:
        if key not in KEYS or not (count == "end" or count.isdigit()):
            sys.exit(f"bad run {key}:{count}")
    command = sys.argv[sep + 1:]
    home = tempfile.TemporaryDirectory()
    pid, fd = start(command, home.name, term) if term else start(command, home.name)
    written, tail, application = 0, b"", False

    def drain(first_timeout, quiet=0.002):
        nonlocal written, tail, application
        got = read_some(fd, first_timeout)
        if got is None:
            return False
        while got:
            written += len(got)
            tail = (tail + got)[-4096:]
            on, off = tail.rfind(DECCKM_ON), tail.rfind(DECCKM_OFF)
            if on != off:
                application = on > off
            got = read_some(fd, quiet)
        return True

    def press(key, counted=False):
        os.write(fd, key)
        before = written
        for _ in range(60):
            if drain(0.5):
                if counted and written > before and b"\x07" in tail[-(written - before):]:
                    sys.exit(f"{name}: {key!r} rang the bell: refused, not a move")
                return
            # A key typed before the pager was ready was dropped (the set-up bytes
            # can come well before the first screen): press it again.
            os.write(fd, key)
        sys.exit(f"{name}: no answer to {key!r} in 30 s")

    # The first screen, whole: until the pager has been quiet for half a second. A
    # key typed before it has set its terminal raw is cooked by the line discipline
    # (Enter becomes a line feed), and one typed before its first wait for a key is
    # dropped as typed ahead while the screen it then draws passes for the answer:
    # either way a slow start (strace, a loaded machine) would leave the start key
    # untaken and every key after it unanswered.
    if not drain(60.0, quiet=0.5):
        sys.exit(f"{name}: nothing written in 60 s")
    for k in start_keys:
        press(bytes([k]))
    def key_bytes(key):
        return APPLICATION_ARROWS[key] if application and key in APPLICATION_ARROWS else KEYS[key]

    for key, count in runs:
        started, cpu_before, written_before, steps = time.monotonic(), cpu_ns(pid), written, 0
        if count == "end":
            tail = b""
            while end_text not in tail:
                tail = b""
                press(key_bytes(key))
                steps += 1
                if time.monotonic() - started > 1800:
                    sys.exit(f"{name}: no end after {steps} keys")
        else:
            for steps in range(1, int(count) + 1):
                press(key_bytes(key), counted=True)
        per_key = page_lines if key in PAGE_KEYS else 1
        print(f"{name} {key} keys={steps} bytes={written - written_before} "
              f"cpu_ns={cpu_ns(pid) - cpu_before} lines_per_key={per_key}")
    # The figures of the program itself: rusage would also count the forked Python
    # before the exec. PSS is taken at the end of the run, VmHWM is the peak.
    mem = memory_kib(pid)
    status = leave(pid, fd, quit_keys)
    print(f"{name} memory hwm={mem['hwm']} rss={mem['rss']} pss={mem['pss']} exit={status}")
    home.cleanup()


if __name__ == "__main__":
    main()
