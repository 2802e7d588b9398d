"""Deadlines of the Python test runners, stretched as tests/lib/helpers.sh stretches
the shell tests' waits: every wait is for an event, so a deadline only bounds a hang,
and a slow build (QR_SLOWNESS, which CTest sets: the sanitizers run several times
slower) or a loaded machine must never meet it.

    from slowness import deadline
    select.select([fd], [], [], deadline(20))
"""
import os


def slowness():
    """The build's slowness times the machine's: its runnable work per core, rounded
    up, within 1 and 8 (a process pinned to a few cores sees the load of every core)."""
    cores = len(os.sched_getaffinity(0))
    machine = (int(os.getloadavg()[0]) + cores) // cores
    return int(os.environ.get("QR_SLOWNESS", "1")) * min(max(machine, 1), 8)


def deadline(seconds):
    """That many seconds of a fast, idle machine, stretched."""
    return seconds * slowness()
