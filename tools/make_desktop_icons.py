#!/usr/bin/env python3
"""Draws the menu entries' icon, the web page's picture (tools/make_icons.py) at the
sizes a desktop's icon theme looks for, its border transparent: packaging/icons/quillriddle.svg and
quillriddle-SIZE.png, installed in the hicolor theme by packaging/CMakeLists.txt.
usage: tools/make_desktop_icons.py [ICON-DIR]"""
import sys
from pathlib import Path

import make_icons

# The freedesktop.org hicolor sizes menus and launchers ask for most.
SIZES = (16, 24, 32, 48, 64, 128, 256)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'packaging' / 'icons')
    out.mkdir(parents=True, exist_ok=True)
    # On a desktop the icon's border is transparent: the picture alone shows.
    (out / 'quillriddle.svg').write_text(make_icons.svg(clear_border=True))
    for size in SIZES:
        (out / f'quillriddle-{size}.png').write_bytes(make_icons.png(size, clear_border=True))


if __name__ == '__main__':
    main()
