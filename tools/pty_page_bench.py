#!/usr/bin/env python3
"""Pages a text from its first line to its end with PgDn in a pager running under a
pseudo-terminal of 80 x 25, and reports the pager's CPU time, the bytes it wrote to
the terminal and its peak memory.

Usage: pty_page_bench.py NAME END_TEXT START_KEYS QUIT_KEYS -- COMMAND ARGS...
  END_TEXT    bytes in the output that say the end is shown: "(END)" for less, the bell for
              pagelamp (its diff renderer need not write a message's text in one run)
  START_KEYS  keys that bring up the first page of text, one at a time ("" for none)
  QUIT_KEYS   keys that leave the pager, one at a time
  Keys are Python string literals without quotes' escapes resolved, e.g. "\r" or "\x1b".
Each PgDn is sent once the answer to the previous one has arrived, as a person would.
"""
import ast
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

PGDN = b"\x1b[6~"


def read_some(fd, timeout):
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return None
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def main():
    sep = sys.argv.index("--")
    keys = lambda arg: ast.literal_eval('"' + arg + '"').encode("latin-1")
    name, end_text = sys.argv[1], keys(sys.argv[2])
    start_keys, quit_keys = keys(sys.argv[3]), keys(sys.argv[4])
    command = sys.argv[sep + 1:]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("LESS", None)
        os.environ.pop("NO_COLOR", None)
        os.execvp(command[0], command)
    written, tail, pages = 0, b"", 0
    started = time.monotonic()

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

    drain(5.0)  # the first screen
    for k in start_keys:
        os.write(fd, bytes([k]))
        drain(5.0)
    while end_text not in tail:
        tail = b""
        os.write(fd, PGDN)
        while not drain(0.5):
            os.write(fd, PGDN)  # a key typed too early was dropped: press it again
        pages += 1
        if time.monotonic() - started > 900:
            sys.exit(f"{name}: no end after {pages} pages")
    # The high-water mark of the program itself: the rusage figure would also count the
    # forked Python before the exec.
    peak_kib = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak_kib = int(line.split()[1])
    for k in quit_keys:
        os.write(fd, bytes([k]))
        drain(0.2)
    while True:  # read the rest until the pager is gone
        got = read_some(fd, 0.2)
        if not got:
            break
        written += len(got)
    _, status, usage = os.wait4(pid, 0)
    cpu = usage.ru_utime + usage.ru_stime
    print(f"{name:10s} pages {pages:6d}  cpu {cpu:7.2f} s  written {written:11d} bytes  "
          f"peak rss {peak_kib:7d} KiB  exit {os.waitstatus_to_exitcode(status)}")


if __name__ == "__main__":
    main()
