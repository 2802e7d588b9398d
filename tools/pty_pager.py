"""What the pager benchmarks share: a pager started under an 80 x 25 pseudo-terminal in a
pinned environment, reading its output with a time limit, its CPU time and memory, the
keys given on the command line, and leaving it at the end."""
import ast
import fcntl
import os
import pty
import select
import shutil
import struct
import termios

# Both pagers see these variables and no others: anything else in the caller's
# environment (a multiplexer's STY or TMUX, COLORTERM, LESSOPEN) changes what they
# write or do. TERM is xterm's unless a benchmark names another entry.
TERM = "xterm-256color"
LANG = "C.UTF-8"
PATH = "/usr/local/bin:/usr/bin:/bin"


def environment(home, term=TERM):
    return {"TERM": term, "HOME": home, "PATH": PATH, "LANG": LANG}


def describe_environment(term=TERM):
    return f"env -i TERM={term} LANG={LANG} HOME=(empty directory) PATH={PATH}"


def keys(arg):
    """A command-line key argument: a Python string literal without its quotes."""
    return ast.literal_eval('"' + arg + '"').encode("latin-1")


def start(command, home, term=TERM):
    """Starts COMMAND under an 80 x 25 pseudo-terminal with only the pinned variables;
    `home` is its HOME (an empty directory, so that no settings of the user's are read).
    Returns (pid, fd)."""
    program = shutil.which(command[0], path=PATH) if "/" not in command[0] else command[0]
    if program is None:
        raise SystemExit(f"{command[0]}: not found in {PATH}")
    env = environment(home, term)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execve(program, command, env)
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


def cpu_ns(pid):
    """The process's time on a CPU in nanoseconds (the scheduler's own clock, not the
    tick-rounded figure of /proc/PID/stat)."""
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def memory_kib(pid):
    """{"hwm": peak resident set, "rss": resident now, "pss": proportional set now} in KiB.
    PSS shares each shared library page among the processes that map it."""
    figures = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                figures["hwm"] = int(line.split()[1])
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if name in ("Rss", "Pss"):
                figures[name.lower()] = int(rest.split()[0])
    return figures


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
