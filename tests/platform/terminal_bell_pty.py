#!/usr/bin/env python3
"""The bell under a pseudo-terminal: fifty beeps through the game's Console, each
followed by a frame (what a paste past the end of the message area gives), ring
the terminal's bell a few times at most, and the probe takes the next key.
Beeps that queued one after another would ring fifty times.

Usage: terminal_bell_pty.py TERM_PROBE
"""
import os
import sys

from terminal_sync_pty import Probe, fail

BEL = b"\x07"
MOST_RINGS = 3  # one ring, or a few where the machine stalls mid-burst


def main():
    p = Probe(sys.argv[1])
    p.read_until(b"READY")
    mark = len(p.out)
    os.write(p.fd, b"B")
    end = p.read_until(b"BURST DONE", mark)
    rings = p.out[mark:end].count(BEL)
    if not 1 <= rings <= MOST_RINGS:
        fail(f"{rings} rings for a burst of 50 beeps", p.out[mark:end])
    # The key after the burst is read and drawn: nothing is left queued.
    os.write(p.fd, b"k")
    p.read_until(b"107 #2", end)  # drawn over "KEY 66 #1": the changed cells only
    p.finish()
    print("ok")


if __name__ == "__main__":
    main()
