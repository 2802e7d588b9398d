#!/usr/bin/env python3
"""Builds the benchmark document BIG (BIG.CON, BIG.LUT, BIG.DCA) in a directory with
pagelamp-build: one topic whose volume is 16 MB of varied lines, kept lines of 20 to 39
columns with an empty line now and then, so that every page differs from the last, as in
real text. The same seed always gives the same bytes.

Usage: bench_volume.py PAGELAMP_BUILD DIRECTORY [--needle TEXT]
  --needle TEXT  a line holding TEXT ten lines before the end, for finding
"""
import argparse
import os
import random
import subprocess

SIZE = 16 * 1024 * 1024
# Room in the one volume for the title, the heading and the end-of-file mark.
ROOM = 256
WORDS = ("the of and to in is that for it as with was on be by this are from at or an which "
         "have not but all were when there can more one will their if each about out many "
         "then them these some would other into has two time could people my than first "
         "water been call who its now find long down day did get come made may part over "
         "terminal screen volume cipher letter heading topic window keyboard printer").split()


def body_lines(seed, needle):
    """The topic's lines as the source writes them: a leading blank keeps a line as it is."""
    rng = random.Random(seed)
    lines, total = [], 0
    while total < SIZE - ROOM:
        width = rng.randint(20, 39)
        line = rng.choice(WORDS)
        while True:
            word = rng.choice(WORDS)
            if len(line) + 1 + len(word) > width:
                break
            line += " " + word
        out = " " + line if rng.randrange(9) else ""
        lines.append(out)
        total += len(out) + 2  # and its CR LF
    if needle:
        # Its page also shows the end of the text.
        lines.insert(len(lines) - 10, " " + needle)
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("builder")
    parser.add_argument("directory")
    parser.add_argument("--needle")
    args = parser.parse_args()
    source = os.path.join(args.directory, "big.txt")
    with open(source, "w") as f:
        f.write("# Benchmark\n### Benchmark volume\n")
        f.write("\n".join(body_lines(12, args.needle)) + "\n")
    subprocess.run([args.builder, "--volume-size", "16M", source, os.path.join(args.directory, "BIG")], check=True)
    os.unlink(source)


if __name__ == "__main__":
    main()
