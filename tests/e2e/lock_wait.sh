#!/usr/bin/env bash
# The real game waiting for a puzzle file that another program holds locked (an
# fcntl lock, as another game or the puzzle tool takes it): row 25 says so, Esc gives
# up with the file untouched, SIGTERM and SIGHUP end the game at once with the
# terminal given back, and the wait ends by itself when the lock is let go.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
game=$build/game/quillriddle
tool=$build/puzzletool/quillriddle-puzzles
require_tool python3
make_work lock-wait
cd "$work"

echo "A PUZZLE" > one.txt
"$tool" add PUZ --title one one.txt > /dev/null
cp PUZ PUZ.before
message="Puzzle file in use, waiting. ESC=Cancel"

holder=
hold_lock() {
    rm -f held
    # Held until the test lets it go, however slow the steps meanwhile.
    python3 -c 'import fcntl, sys, time
f = open("PUZ", "r+b")
fcntl.lockf(f, fcntl.LOCK_EX)
open("held", "w").close()
time.sleep(int(sys.argv[1]))' "$(deadline 600)" &
    holder=$!
    at_exit "kill $holder 2>/dev/null || true"
    wait_file_made held
}
wait_file_made() { wait_until "the file $1" test -e "$1"; }
release_lock() { kill "$holder"; wait "$holder" 2>/dev/null || true; }
open_puz() {  # FILE with PUZ and initials; the sign-in needs the lock
    keys F4
    wait_for "Enter Disk File ID:"
    type_text PUZ
    keys Enter
    wait_for "Enter your initials:"
    type_text K
    keys Enter
}
message_gone() { ! on_screen "$message"; }

hold_lock
start_watched 80 "$game"
pass_title
open_puz
wait_for "$message"
keys Escape
wait_until "the message cleared" message_gone
on_screen "FILE    -> PUZ" && fail "a file is open after Esc"
cmp -s PUZ PUZ.before || fail "the file changed though the wait was given up"

# SIGTERM and SIGHUP while waiting end the game within a second (on a fast, idle
# machine: the deadline is stretched, and stays far below the lock's hold), terminal restored.
for sig in TERM HUP; do
    open_puz
    wait_for "$message"
    kill -s "$sig" "$(cat pid)"
    WAIT_SECONDS=1 check_end "SIG$sig while waiting for the lock"
    [[ $sig == HUP ]] || { start_watched 80 "$game"; pass_title; }
done
cmp -s PUZ PUZ.before || fail "the file changed"

# Let go while the game waits: FILE goes on and the row is cleared.
start_watched 80 "$game"
pass_title
open_puz
wait_for "$message"
release_lock
wait_for "FILE    -> PUZ"
wait_until "the message cleared" message_gone
keys F2
check_end 0 "EXIT after the wait"
echo "lock wait end-to-end: ok"
