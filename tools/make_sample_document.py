#!/usr/bin/env python3
"""Writes the hand-made sample document data/SAMPLE.{CON,LUT,DCA,DCB}.

Topics are written here as plain text; the script adds the heading marks, the
CR LF line ends, the end-of-file marks and the lookup table, so that every
offset is right. Run from anywhere: python3 tools/make_sample_document.py
"""
import os
import struct

EOF_MARK = b"\x1a"
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data")


def paragraph(text):
    """Wraps text to lines of at most 38 characters."""
    words, lines, line = text.split(), [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > 38:
            lines.append(line)
            line = w
        else:
            line = f"{line} {w}" if line else w
    if line:
        lines.append(line)
    return lines


def topic(heading, *blocks):
    lines = [heading + "~", ""]
    for b in blocks:
        lines += b if isinstance(b, list) else paragraph(b)
        lines.append("")
    return lines


def character_table():
    rows = ["Code  Hex  Glyph", "----  ---  -----"]
    for code in range(32, 256):
        if code == 126:
            rows.append(" 126  7Eh  (the heading mark)")
            continue
        rows.append(f"{code:4d}  {code:02X}h  {bytes([code]).decode('latin-1')}")
    return rows


def number_table():
    rows = ["Dec  Hex  Oct   Binary", "---  ---  ---   --------"]
    rows += [f"{n:3d}  {n:02X}h  {n:03o}   {n:08b}" for n in range(256)]
    return rows


def square_table():
    rows = ["  n      n*n        n*n*n"]
    rows += [f"{n:3d}  {n * n:7d}  {n * n * n:11d}" for n in range(1, 301)]
    return rows


FREQUENCIES = "E 12.7 T 9.1 A 8.2 O 7.5 I 7.0 N 6.7 S 6.3 H 6.1 R 6.0 D 4.3 L 4.0 C 2.8 U 2.8 " \
              "M 2.4 W 2.4 F 2.2 G 2.0 Y 2.0 P 1.9 B 1.5 V 1.0 K 0.8 J 0.2 X 0.2 Q 0.1 Z 0.1"


def frequency_table():
    f = FREQUENCIES.split()
    rows = ["Letter  Per cent  Bar"]
    for letter, pct in zip(f[::2], f[1::2]):
        rows.append(f"  {letter}      {float(pct):5.1f}   " + "\xdb" * round(float(pct) * 1.5))
    return rows


VOLUME_A = [
    topic("About this sample",
          "This is a small document made by hand to show what the viewer does. It has "
          "several topics over two volumes, headings in the topic list, an entry written "
          "over two lines, a page break and enough text to make the viewer read its "
          "volumes in more than one window.",
          "Each topic begins with a heading line. The heading is shown in the topic "
          "colour; the text below it in the text colour."),
    topic("Starting the viewer",
          "Give the document name on the command line: pagelamp SAMPLE. A trailing .CON "
          "is ignored, and the name may carry a directory: pagelamp data/SAMPLE.",
          "The viewer loads the contents file, the lookup table and the first volume, "
          "then shows the topic list with the first topic selected."),
    topic("Moving through the list",
          "Down and Up (or keypad 2 and 8) move the pointer one topic at a time. PgDn "
          "and PgUp (keypad 3 and 9) move it ten topics. Enter opens the selected topic "
          "and Esc leaves the viewer.",
          "Headings that stand apart from the topics, like the ones in this list, are "
          "shown but never selected."),
    topic("Reading a topic",
          "The text view shows the volume as one continuous text. Down and Up scroll one "
          "line, PgDn and PgUp one screen, Right and Left jump to the next or previous "
          "heading. Esc returns to the topic list.",
          "A page break in the text is shown as a bar across the page, like this one:",
          ["\x0c", ""],
          "When the end of the volume is on the screen the viewer says so on the row "
          "below the text and beeps once.") ,
    topic("Character table",
          "The characters of the PC's code page, by number. Character 126 is the heading "
          "mark and so is not shown here.",
          character_table()),
    topic("Number table",
          "The numbers 0 to 255 in decimal, hexadecimal, octal and binary.",
          number_table()),
    topic("Squares and cubes",
          "The squares and cubes of the numbers 1 to 300.",
          square_table()),
]

VOLUME_B = [
    topic("Volumes and diskettes",
          "A long document is split into volumes, SAMPLE.DCA, SAMPLE.DCB and so on, so "
          "that each fits on one diskette. Opening a topic on another volume asks for "
          "its diskette: press Enter when it is in the drive, any other key to go back "
          "to the topic list."),
    topic("Letter frequencies",
          "How often each letter turns up in ordinary English text, in per cent. "
          "Cryptogram solvers start from the most frequent letters.",
          frequency_table()),
    topic("Closing words",
          "That is all of the sample. Press Esc to return to the topic list, and Esc "
          "again to leave the viewer."),
]

CONTENTS = [
    "        PAGELAMP SAMPLE DOCUMENT",
    "",
    "Getting started",
    "",
    ("About this sample ............. 1", 0, 0),
    ("Starting the viewer ........... 1", 0, 1),
    ("Moving through the list ....... 2", 0, 2),
    "Reading a topic, by lines,",
    ("  pages and headings .......... 2", 0, 3),
    "",
    "\x0c",
    "Reference tables",
    "",
    ("Character table ............... 3", 0, 4),
    ("Number table .................. 8", 0, 5),
    ("Squares and cubes ............ 13", 0, 6),
    "",
    "Second volume",
    "",
    ("Volumes and diskettes ......... 1", 1, 0),
    ("Letter frequencies ............ 1", 1, 1),
    ("Closing words ................. 2", 1, 2),
]


def encode(lines):
    return b"".join(line.encode("latin-1") + b"\r\n" for line in lines)


def build():
    volumes, offsets = [], []
    for topics in (VOLUME_A, VOLUME_B):
        text, starts = b"", []
        for t in topics:
            starts.append(len(text))
            text += encode(t)
        volumes.append(text + EOF_MARK)
        offsets.append(starts)
    contents, lookup = [], b""
    for item in CONTENTS:
        if isinstance(item, tuple):
            line, vol, index = item
            off = offsets[vol][index]
            lookup += b"\0\0\0\0" + bytes([ord("A") + vol, off >> 16]) + struct.pack("<H", off & 0xFFFF)
        else:
            line = item
        assert len(line) <= 39, line
        contents.append(line)
    for t in VOLUME_A + VOLUME_B:
        for line in t:
            assert len(line) <= 40 and "~" not in line[:-1], line
    files = {"SAMPLE.CON": encode(contents) + EOF_MARK, "SAMPLE.LUT": lookup,
             "SAMPLE.DCA": volumes[0], "SAMPLE.DCB": volumes[1]}
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return files


if __name__ == "__main__":
    for name, data in build().items():
        print(f"{name}: {len(data)} bytes")
