"""What the pager benchmarks share: a pager started under an 80 x 25 pseudo-terminal,
reading its output with a time limit, its CPU time, the keys given on the command line,
and leaving it at the end."""
import ast
import fcntl
import os
import pty
import select
import struct
import termios


def keys(arg):
    """A command-line key argument: a Python string literal without its quotes."""
    return ast.literal_eval('"' + arg + '"').encode("latin-1")


def start(command):
    """Starts COMMAND under an 80 x 25 pseudo-terminal; returns (pid, fd)."""
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("LESS", None)
        os.environ.pop("NO_COLOR", None)
        os.execvp(command[0], command)
    return pid, fd


def read_some(fd, timeout):
    """What the pager has written, b"" once it is gone, None if nothing came in time."""
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return None
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def leave(pid, fd, quit_keys):
    """Presses the keys that leave the pager, reads the rest; returns its exit status."""
    for k in quit_keys:
        os.write(fd, bytes([k]))
        read_some(fd, 0.2)
        while read_some(fd, 0.002):
            pass
    while read_some(fd, 0.2):
        pass
    _, status, _ = os.wait4(pid, 0)
    return os.waitstatus_to_exitcode(status)
