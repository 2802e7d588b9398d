#!/usr/bin/env python3
"""Writes a seed input for fuzz/viewer_fuzz from the sample document in data/.

Usage: python3 tools/viewer_fuzz_seed.py OUTDIR
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def framed(name):
    with open(os.path.join(DATA, name), "rb") as f:
        data = f.read()[:0xFFFF]
    return struct.pack("<H", len(data)) + data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = b"".join(framed("SAMPLE." + ext) for ext in ("CON", "LUT", "DCA", "DCB"))
    # Key indexes into the target's table: down, enter, page down a few times, right, up, escape.
    keys = bytes([0x80, 8, 2, 2, 2, 5, 1, 3, 28, 2, 2, 8, 8, 2, 28, 28])
    with open(os.path.join(out, "sample"), "wb") as f:
        f.write(files + keys)


if __name__ == "__main__":
    main()
