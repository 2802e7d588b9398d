#!/usr/bin/env python3
"""Moves through a text in a pager running under a pseudo-terminal of 80 x 25, one key
at a time, and reports the bytes the pager wrote to the terminal per key, the CPU
time it used for the keys and its peak memory.

Usage: pty_page_bench.py NAME END_TEXT START_KEYS QUIT_KEYS [--lines N] -- COMMAND ARGS...
  END_TEXT    bytes in the output that say the end is shown: "(END)" for less, the bell for
              pagelamp (its diff renderer need not write a message's text in one run)
  START_KEYS  keys that bring up the first page of text, one at a time ("" for none)
  QUIT_KEYS   keys that leave the pager, one at a time
  --lines N   press Down N times instead of PgDn until the end
  Keys are Python string literals without quotes' escapes resolved, e.g. "\r" or "\x1b".
Each key is sent once the answer to the previous one has arrived, as a person would.
"""
import os
import sys
import time

from pty_pager import cpu_seconds, keys, leave, read_some, start

PGDN, DOWN = b"\x1b[6~", b"\x1b[B"



def main():
    sep = sys.argv.index("--")
    args = sys.argv[1:sep]
    lines = 0
    if "--lines" in args:
        at = args.index("--lines")
        lines = int(args[at + 1])
        del args[at:at + 2]
    name, end_text = args[0], keys(args[1])
    start_keys, quit_keys = keys(args[2]), keys(args[3])
    command = sys.argv[sep + 1:]
    pid, fd = start(command)
    written, tail = 0, b""

    def drain(first_timeout):
        nonlocal written, tail
        got = read_some(fd, first_timeout)
        if got is None:
            return False
        while got:
            written += len(got)
            tail = (tail + got)[-4096:]
            got = read_some(fd, 0.002)
        return True

    def press(key):
        os.write(fd, key)
        for _ in range(60):
            if drain(0.5):
                return
            # A key typed before the pager was ready was dropped (the set-up bytes
            # can come well before the first screen): press it again.
            os.write(fd, key)
        sys.exit(f"{name}: no answer to {key!r} in 30 s")

    drain(5.0)  # the first screen
    for k in start_keys:
        press(bytes([k]))
    started, cpu_before, written_before, steps = time.monotonic(), cpu_seconds(pid), written, 0
    if lines:
        for steps in range(1, lines + 1):
            press(DOWN)
    else:
        while end_text not in tail:
            tail = b""
            press(PGDN)
            steps += 1
            if time.monotonic() - started > 1800:
                sys.exit(f"{name}: no end after {steps} pages")
    cpu = cpu_seconds(pid) - cpu_before
    per_step = (written - written_before) / max(steps, 1)
    # The high-water mark of the program itself: the rusage figure would also count the
    # forked Python before the exec.
    peak_kib = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak_kib = int(line.split()[1])
    status = leave(pid, fd, quit_keys)
    what = "lines" if lines else "pages"
    print(f"{name:10s} {what} {steps:6d}  bytes/{what[:-1]} {per_step:8.1f}  cpu {cpu:7.2f} s  "
          f"peak rss {peak_kib:7d} KiB  exit {status}")


if __name__ == "__main__":
    main()
