#!/usr/bin/env python3
"""The game's includes run one way: from the top (frame) down through the modes
and the commands to what every part shares, never back up or across modes.

    tools/check_game_layers.py [SOURCE_DIR]

Prints every include that breaks the order and exits 1 when there is one.
"""

import re
import sys
from pathlib import Path

# Each part of game/, by the files it holds, and the parts its files may include
# besides their own. Parts are matched in order; the first match names a file's part.
PARTS = (
    ("top", ("game/frame.", "game/main.cpp"), ("modes", "commands", "shared")),
    ("compose", ("game/compose/",), ("commands", "shared")),
    ("solve", ("game/solve/",), ("commands", "shared")),
    ("title", ("game/title/",), ("commands", "shared")),
    ("commands", ("game/files/", "game/print/"), ("shared",)),
    ("shared", ("game/",), ()),
)
MODES = ("compose", "solve", "title")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(game/[^"]+)"', re.M)


def part_of(path):
    for name, prefixes, _ in PARTS:
        if path.startswith(prefixes):
            return name
    return None


def allowed(name):
    for part, _, below in PARTS:
        if part == name:
            return {p for b in below for p in (MODES if b == "modes" else (b,))} | {name}
    return set()


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    faults = []
    files = sorted(p for p in (root / "game").rglob("*") if p.suffix in (".h", ".cpp"))
    for path in files:
        name = path.relative_to(root).as_posix()
        part = part_of(name)
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if part_of(target) not in allowed(part):
                faults.append(f"{name} ({part}) includes {target} ({part_of(target)})")
    for fault in faults:
        print(fault)
    print(f"{len(files)} files of game/, {len(faults)} includes against the order")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
