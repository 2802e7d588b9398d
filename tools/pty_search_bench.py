#!/usr/bin/env python3
"""Times one search in a pager running under a pseudo-terminal of 80 x 25: from the
Enter that ends the search text to the first sign that the hit is on the screen.
Reports that time and the pager's CPU time for the search. The pager runs in an
environment of its own (see pty_pager.py) with an empty HOME.

Usage: pty_search_bench.py NAME END_TEXT START_KEYS SEARCH_KEYS QUIT_KEYS -- COMMAND ARGS...
  END_TEXT     bytes in the output that say the hit is shown (the page that holds the hit
               also shows the end of the text: the bell for pagelamp, "(END)" for less)
  START_KEYS   keys that bring up the first page of text, one at a time
  SEARCH_KEYS  the search key and the text; Enter is sent after them and timed
  QUIT_KEYS    keys that leave the pager
  Keys are Python string literals without their quotes, e.g. "\r" or "\x1b".
"""
import os
import sys
import tempfile
import time

from pty_pager import cpu_ns, keys, leave, read_some, start


def main():
    sep = sys.argv.index("--")
    name, end_text = sys.argv[1], keys(sys.argv[2])
    start_keys, search_keys, quit_keys = keys(sys.argv[3]), keys(sys.argv[4]), keys(sys.argv[5])
    command = sys.argv[sep + 1:]
    home = tempfile.TemporaryDirectory()
    pid, fd = start(command, home.name)

    def drain(first_timeout):
        got = read_some(fd, first_timeout)
        out = b""
        while got:
            out += got
            got = read_some(fd, 0.05)
        return out

    drain(5.0)  # the first screen
    for k in start_keys:
        # A key typed before the pager reads keys is dropped (the set-up bytes can
        # come well before the first screen): pressed again until something answers.
        for _ in range(60):
            os.write(fd, bytes([k]))
            if drain(0.5):
                break
        else:
            sys.exit(f"{name}: no answer to the start keys")
    for k in search_keys:
        os.write(fd, bytes([k]))
        drain(5.0)
    cpu_before = cpu_ns(pid)
    started = time.monotonic()
    os.write(fd, b"\r")
    tail = b""
    while end_text not in tail:
        got = read_some(fd, 60.0)
        if not got:
            sys.exit(f"{name}: the hit never showed")
        tail = (tail + got)[-4096:]
    elapsed = time.monotonic() - started
    cpu_ms = (cpu_ns(pid) - cpu_before) / 1e6
    status = leave(pid, fd, quit_keys)
    print(f"{name:10s} search to the hit {elapsed * 1000:8.1f} ms  cpu {cpu_ms:8.1f} ms  "
          f"exit {status}")
    home.cleanup()


if __name__ == "__main__":
    main()
