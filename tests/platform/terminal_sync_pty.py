#!/usr/bin/env python3
"""The terminal host under a pseudo-terminal that plays the terminal: it asks once
whether synchronized update is there, never waits for the answer, wraps frames in
it only after a yes, never takes the answer for keys, and resets the scroll region
and ends any synchronized update on its way out.

Usage: terminal_sync_pty.py TERM_PROBE
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "lib"))
from slowness import deadline  # noqa: E402

QUERY = b"\x1b[?2026$p"
BEGIN, END = b"\x1b[?2026h", b"\x1b[?2026l"
HIDE = b"\x1b[?25l"


def fail(msg, out=b""):
    sys.exit(f"FAIL: {msg}\n--- output\n{out!r}")


class Probe:
    def __init__(self, path):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.environ["TERM"] = "xterm-256color"
            # The caller's own terminal must not change the probe's frames.
            for name in ("NO_COLOR", "COLORTERM", "XTERM_VERSION", "KONSOLE_VERSION", "STY", "TMUX"):
                os.environ.pop(name, None)
            os.execv(path, [path])
        self.out = b""

    def read_until(self, what, start=0):
        """Reads until `what` is in the output after `start`; returns where it ends."""
        end = time.monotonic() + deadline(20)
        while what not in self.out[start:]:
            left = end - time.monotonic()
            r, _, _ = select.select([self.fd], [], [], max(left, 0))
            if not r:
                fail(f"never saw {what!r}", self.out[start:])
            try:
                got = os.read(self.fd, 65536)
            except OSError:
                got = b""
            if not got:
                fail(f"the probe ended before {what!r}", self.out[start:])
            self.out += got
        return self.out.index(what, start) + len(what)

    def finish(self):
        mark = len(self.out)
        os.write(self.fd, b"q")
        while True:
            try:
                r, _, _ = select.select([self.fd], [], [], deadline(20))
                got = os.read(self.fd, 65536) if r else b""
            except OSError:
                got = b""
            if not got:
                break
            self.out += got
        _, status = os.waitpid(self.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            fail(f"exit status {status}", self.out[mark:])
        return self.out[mark:]


def run(path, answer, wrapped):
    p = Probe(path)
    p.read_until(b"READY")
    if p.out.count(QUERY) != 1:
        fail("the question is not asked exactly once", p.out)
    # The answer arrives with the first key, in the same read or not.
    os.write(p.fd, answer + b"k")
    mark = len(p.out)
    end = p.read_until(b"KEY 107 #1", mark)  # the answer is no key: the first key is #1
    p.read_until(b"\x1b[?25h" if not wrapped else END, end)
    frame = p.out[mark:]
    if (BEGIN in frame) != wrapped:
        fail(f"answer {answer!r}: synchronized update {'missing' if wrapped else 'used'}", frame)
    if wrapped and HIDE in frame:
        fail("a synchronized frame hides the cursor as well", frame)
    os.write(p.fd, b"Z")  # "KEY 90 #2" over "KEY 107 #1": "#2" is written whole
    p.read_until(b"#2", end)
    leave = p.finish()
    if END + b"\x1b[r" not in leave:
        fail("the way out does not end synchronized update and reset the scroll region", leave)


def main():
    path = sys.argv[1]
    run(path, b"\x1b[?2026;2$y", True)   # a terminal that has it
    run(path, b"\x1b[?2026;0$y", False)  # one that knows the question, not the mode
    run(path, b"", False)                # one that never answers
    print("ok")


if __name__ == "__main__":
    main()
