"""Ends a shell test's tmux servers once the test's shell is gone, however it ended.

CTest ends a test that outlives its time limit with SIGKILL, to the test and to every
process below it: no exit trap runs, and a tmux server, which detaches itself from
whoever started it, is not below the test. So tests/lib/helpers.sh starts this beside
its first server, detached as well (setsid -f), and it waits on the shell's pidfd: no
polling, and nothing left once the shell has ended.

    tmux_reaper.py PID PREFIX   (the servers are those whose socket names start with PREFIX)
"""
import glob
import os
import select
import subprocess
import sys


def main():
    pid, prefix = int(sys.argv[1]), sys.argv[2]
    try:
        fd = os.pidfd_open(pid)
    except ProcessLookupError:
        fd = None  # gone already
    if fd is not None:
        select.select([fd], [], [])
    sockets = os.path.join(os.environ.get("TMUX_TMPDIR") or "/tmp", f"tmux-{os.getuid()}")
    for socket in glob.glob(os.path.join(sockets, glob.escape(prefix) + "*")):
        subprocess.run(["tmux", "-S", socket, "-f", "/dev/null", "kill-server"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)


if __name__ == "__main__":
    main()
