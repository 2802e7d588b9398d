#!/usr/bin/env python3
"""Draws the web page's icons from one pixel picture: web/icon.svg and the PNGs a
phone's home screen asks for. The picture is a cell of the game's screen: a
double frame in the frame colour around a letter Q in the solution colour.
usage: tools/make_icons.py [WEB-DIR]"""
import struct
import sys
import zlib
from pathlib import Path

# 16 x 16, '#' frame, 'q' letter; the frame stays inside the safe zone of a
# maskable icon (the middle 80%) once the picture is drawn on 20 x 20 cells.
PICTURE = """\
################
#..............#
#.############.#
#.#..........#.#
#.#...qqqq...#.#
#.#..qq..qq..#.#
#.#..qq..qq..#.#
#.#..qq..qq..#.#
#.#..qq..qq..#.#
#.#..qq.qqq..#.#
#.#...qqqq...#.#
#.#......qq..#.#
#.#..........#.#
#.############.#
#..............#
################"""
COLOURS = {'.': (0, 0, 0), '#': (170, 85, 0), 'q': (85, 255, 255)}  # the PC's 0, 6, 11
GRID = 20  # cells across the icon: two of border around the picture


def pixels(size, clear_border=False):
    """Rows of RGB pixels, or of RGBA with the border around the picture
    transparent: a home screen masks the icon itself, a desktop shows it whole."""
    rows = PICTURE.splitlines()
    cell = size / GRID
    out = []
    for y in range(size):
        line = bytearray()
        for x in range(size):
            gx, gy = int(x / cell) - 2, int(y / cell) - 2
            inside = 0 <= gy < 16 and 0 <= gx < 16
            line += bytes(COLOURS[rows[gy][gx] if inside else '.'])
            if clear_border:
                line.append(255 if inside else 0)
        out.append(bytes(line))
    return out


def png(size, clear_border=False):
    raw = b''.join(b'\0' + row for row in pixels(size, clear_border))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    colour_type = 6 if clear_border else 2  # RGBA or RGB
    header = struct.pack('>IIBBBBB', size, size, 8, colour_type, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def svg(clear_border=False):
    rects = []
    for y, row in enumerate(PICTURE.splitlines()):
        for x, ch in enumerate(row):
            if ch != '.':
                rects.append(f'<rect x="{x + 2}" y="{y + 2}" width="1" height="1" fill="#{"%02x%02x%02x" % COLOURS[ch]}"/>')
    background = ('<rect x="2" y="2" width="16" height="16" fill="#000"/>' if clear_border
                  else f'<rect width="{GRID}" height="{GRID}" fill="#000"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {GRID} {GRID}" shape-rendering="crispEdges">'
            + background + ''.join(rects) + '</svg>\n')


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'web')
    (out / 'icon.svg').write_text(svg())
    for size in (192, 512):
        (out / f'icon-{size}.png').write_bytes(png(size))


if __name__ == '__main__':
    main()
