#!/usr/bin/env python3
"""Writes the benchmark document BIG (BIG.CON, BIG.LUT, BIG.DCA) into a directory: one
topic whose volume is 16 MB of varied lines, prose wrapped at 20 to 39 columns with an
empty line now and then, so that every page differs from the last, as in real text.
The same seed always gives the same bytes.

Usage: bench_volume.py DIRECTORY [--needle TEXT]
  --needle TEXT  a line holding TEXT ten lines before the end, for finding
"""
import argparse
import random

SIZE = 16 * 1024 * 1024
WORDS = ("the of and to in is that for it as with was on be by this are from at or an which "
         "have not but all were when there can more one will their if each about out many "
         "then them these some would other into has two time could people my than first "
         "water been call who its now find long down day did get come made may part over "
         "terminal screen volume cipher letter heading topic window keyboard printer").split()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--needle")
    args = parser.parse_args()
    rng = random.Random(12)
    lines = [b"Benchmark volume~\r\n"]
    total = len(lines[0])
    while total < SIZE - 64:
        width = rng.randint(20, 39)
        line = rng.choice(WORDS)
        while True:
            word = rng.choice(WORDS)
            if len(line) + 1 + len(word) > width:
                break
            line += " " + word
        out = (line.encode() + b"\r\n") if rng.randrange(9) else b"\r\n"
        lines.append(out)
        total += len(out)
    if args.needle:
        # Its page also shows the end of the text.
        lines.insert(len(lines) - 10, args.needle.encode() + b"\r\n")
    with open(f"{args.directory}/BIG.DCA", "wb") as f:
        f.write(b"".join(lines) + b"\x1a")
    with open(f"{args.directory}/BIG.CON", "wb") as f:
        f.write(b"Benchmark volume ...... 1\r\n\x1a")
    with open(f"{args.directory}/BIG.LUT", "wb") as f:
        f.write(b"\0\0\0\0A\0\0\0")


if __name__ == "__main__":
    main()
