#!/usr/bin/env python3
"""The bell under a pseudo-terminal: fifty beeps through the game's Console, each
followed by a frame (what a paste past the end of the message area gives), ring
the terminal's bell once per beep's length at most (once, or a few times where the
machine stalls mid-burst), and the probe takes the next key. Beeps that queued one
after another would ring fifty times.

Usage: terminal_bell_pty.py TERM_PROBE
"""
import os
import sys

from terminal_sync_pty import Probe, fail

BEL = b"\x07"
BEEP_MS = 4 * 1000 / 18.2  # a beep is four timer ticks


def main():
    p = Probe(sys.argv[1])
    p.read_until(b"READY")
    mark = len(p.out)
    os.write(p.fd, b"B")
    done = p.read_until(b"BURST DONE IN ", mark)
    end = p.read_until(b" MS", done)
    burst_ms = int(p.out[done:end - 3])
    rings = p.out[mark:done].count(BEL)
    # A ring when the burst starts, and one more each time a beep's length passed.
    most = 1 + int(burst_ms / BEEP_MS)
    if not 1 <= rings <= most:
        fail(f"{rings} rings for a burst of 50 beeps in {burst_ms} ms", p.out[mark:end])
    # The key after the burst is read and drawn: nothing is left queued.
    os.write(p.fd, b"k")
    p.read_until(b"107 #2", end)  # drawn over "KEY 66 #1": the changed cells only
    p.finish()
    print("ok")


if __name__ == "__main__":
    main()
