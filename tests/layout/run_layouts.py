#!/usr/bin/env python3
"""Screen layouts as data: each folder here is one case, run headless and compared.

A case folder holds
    cmd      the program and its arguments, one line: `quillriddle40`, `pagelamp SAMPLE`
    script   the headless keys (`type`, `key`, `wait`, `clock`, `printer`, `dump`,
             `display ROWS COLS` for the size of the display), and `expect cursor ROW COL`
             or `expect row ROW [COL] "TEXT"` lines: a few cells checked where they say more
             than a whole screen (a run whose screen misses one fails, naming the line)
    dump     the expected screens: every `dump` line of the script, then the last screen;
             a case whose script has expect lines may leave it out
    tones    (only where the case is about them) the expected tone log
    printer  (only where the case is about it) the expected printed bytes
and any other file is put beside the fixtures the run starts from. Those are the
replay corpus's fixture directories, made from the build: for the game QUOTES,
PUZZLES.DAT (three short titled puzzles), STATS.DAT (statistics and a full player
table), SHORT.DAT, NOTES.TXT and EMPTY.DAT; for Pagelamp the manual (QUILL,
QUILL40) and SAMPLE.

    tests/layout/run_layouts.py BUILD [CASE...]           # compare, byte for byte
    tests/layout/run_layouts.py BUILD --update [CASE...]  # rewrite the expected files

--update is for intended changes only: it records what the build shows now, so
review `git diff tests/layout` before committing it.
"""

import argparse
import difflib
import re
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tools"))
import replay_corpus  # noqa: E402  (the fixtures and the run of one case live there)

CASE_FILES = ("cmd", "script", "dump", "tones", "printer")
# What is compared when the case folder holds it; the dump always is.
COMPARED = ("dump", "tones", "printer")
EXPECT_LINE = re.compile(r"^\s*expect\s", re.M)


def case_folders(names):
    folders = sorted(p for p in HERE.iterdir() if (p / "cmd").is_file())
    if not names:
        return folders
    known = {p.name: p for p in folders}
    missing = [n for n in names if n not in known]
    if missing:
        sys.exit(f"no such layout case: {', '.join(missing)}")
    return [known[n] for n in names]


def read_case(folder):
    words = (folder / "cmd").read_text().split()
    if not words or words[0] not in replay_corpus.BINARIES:
        sys.exit(f"{folder.name}/cmd: the first word names one of {', '.join(replay_corpus.BINARIES)}")
    extra = {p.name: p.read_bytes() for p in sorted(folder.iterdir())
             if p.is_file() and p.name not in CASE_FILES}
    return {"program": words[0], "args": words[1:], "missing": [], "extra": extra,
            "script": (folder / "script").read_text()}


def compared(folder, name, case):
    """Whether the case checks this output: a dump unless the script's expect lines do
    the checking and no dump file was kept; the others where their file is."""
    if (folder / name).exists():
        return True
    return name == "dump" and not EXPECT_LINE.search(case["script"])


def expected(folder, name):
    path = folder / name
    return path.read_bytes() if path.exists() else b""


def screens(dump):
    """The screens of a dump: each its header line and its rows, glyphs then attributes."""
    lines = dump.decode("utf-8", errors="replace").split("\n")
    out, i = [], 0
    while i < len(lines) and lines[i].startswith("screen "):
        rows = int(lines[i].split()[1])
        out.append((lines[i], lines[i + 1:i + 1 + rows], lines[i + 1 + rows:i + 1 + 2 * rows]))
        i += 1 + 2 * rows
    return out


def marks(a, b):
    """A line of carets under the columns where two rows differ."""
    width = max(len(a), len(b))
    return "".join("^" if a[k:k + 1] != b[k:k + 1] else " " for k in range(width)).rstrip()


def explain_dump(want, got):
    """The rows that differ, glyphs as text and attributes as hex (two digits a cell);
    a line diff where the difference is not in a row."""
    a, b = screens(want), screens(got)
    told = 0
    if len(a) != len(b):
        print(f"  {len(a)} screen(s) expected, {len(b)} dumped")
        told += 1
    for n, (sa, sb) in enumerate(zip(a, b), start=1):
        if sa[0] != sb[0]:
            print(f"  screen {n} header: expected '{sa[0]}', got '{sb[0]}'")
            told += 1
        for kind, ra, rb in (("glyphs", sa[1], sb[1]), ("attributes", sa[2], sb[2])):
            for row, (x, y) in enumerate(zip(ra, rb), start=1):
                if x != y:
                    print(f"  screen {n} row {row} {kind}:\n    expected |{x}|\n    got      |{y}|\n"
                          f"              {marks(x, y)}")
                    told += 1
    if not told:
        explain_lines("dump", want, got)


def explain_lines(name, want, got):
    a = want.decode(errors="replace").splitlines()
    b = got.decode(errors="replace").splitlines()
    for line in difflib.unified_diff(a, b, f"expected/{name}", f"got/{name}", lineterm=""):
        print("  " + line)


def explain(name, want, got):
    if name == "dump":
        explain_dump(want, got)
    else:
        explain_lines(name, want, got)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("build", help="the build directory whose programs are run")
    p.add_argument("cases", nargs="*", help="case folder names (default: every case)")
    p.add_argument("--update", action="store_true",
                   help="rewrite the expected files from this build (intended changes only; review the diff)")
    a = p.parse_intermixed_args(argv)
    a.build = str(Path(a.build).resolve())
    replay_corpus.check_build(a.build)
    folders = case_folders(a.cases)
    failed = []
    with tempfile.TemporaryDirectory(prefix="layout-fixtures-") as fixtures:
        replay_corpus.make_fixtures(a.build, fixtures)
        for folder in folders:
            case = read_case(folder)
            _, outputs = replay_corpus.run_case(a.build, fixtures, case)
            status = outputs["status"].decode()
            if status != "0" or outputs["stderr"]:
                failed.append(folder.name)
                print(f"FAIL {folder.name}: exit status {status}\n"
                      f"{outputs['stderr'].decode(errors='replace')}")
                continue
            if a.update:
                for name in COMPARED:
                    if compared(folder, name, case):
                        (folder / name).write_bytes(outputs[name])
                print(f"updated {folder.name}")
                continue
            wrong = [name for name in COMPARED
                     if compared(folder, name, case) and expected(folder, name) != outputs[name]]
            if wrong:
                failed.append(folder.name)
                print(f"FAIL {folder.name}: {', '.join(wrong)} differ "
                      f"({' '.join([case['program']] + case['args'])})")
                for name in wrong:
                    explain(name, expected(folder, name), outputs[name])
    print(f"{len(folders)} layout case(s), {len(failed)} failed" + (f": {' '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
