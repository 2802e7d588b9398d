#!/usr/bin/env python3
"""Writes a seed input for fuzz/viewer_fuzz from the sample document a build made.

Usage: python3 tools/viewer_fuzz_seed.py BUILD OUTDIR   (fuzz/corpus/viewer_fuzz is the kept seed)
"""
import os
import struct
import sys


def framed(path):
    with open(path, "rb") as f:
        data = f.read()[:0xFFFF]
    return struct.pack("<H", len(data)) + data


def main():
    data, out = os.path.join(sys.argv[1], "data"), sys.argv[2]
    os.makedirs(out, exist_ok=True)
    files = b"".join(framed(os.path.join(data, "SAMPLE." + ext)) for ext in ("CON", "LUT", "DCA", "DCB"))
    # Key indexes into the target's table: down, enter, page down a few times, right, up, escape.
    keys = bytes([0x80, 8, 2, 2, 2, 5, 1, 3, 28, 2, 2, 8, 8, 2, 28, 28])
    with open(os.path.join(out, "sample"), "wb") as f:
        f.write(files + keys)


if __name__ == "__main__":
    main()
