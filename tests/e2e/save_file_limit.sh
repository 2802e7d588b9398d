#!/usr/bin/env bash
# SAVE under a file-size limit (`ulimit -f`), in the real game in a terminal (tmux)
# and on the headless host: the write that passes the limit fails as a full disk
# would ("Disk Full" on row 25) instead of the limit's signal ending the game; the
# game ends normally with the terminal given back, and the file still opens, holds
# the puzzle saved before, and takes the next SAVE once the limit is gone.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
game="$build/game/quillriddle"
tool="$build/puzzletool/quillriddle-puzzles"
make_work limit-e2e

# The file is the header and one puzzle (790 bytes) when the second SAVE meets
# the limit of 1024 bytes.
usable() {  # directory, what happened before
  "$tool" check "$1/LIM" > "$1/check" || fail "$2: check finds problems: $(cat "$1/check")"
  "$tool" list "$1/LIM" | has_match "^ *1  ONE " || fail "$2: the first puzzle is gone"
  printf '%s\nkey F4\ntype lim\nkey Enter\ntype ab\nkey Enter\ntype third\nkey F3 F6\ntype THREE\nkey Enter\nkey F2\n' \
    "$leave_title" > "$1/again.keys"
  (cd "$1" && "$game" --headless again.keys > again.dump) || fail "$2: the game without the limit"
  "$tool" list "$1/LIM" | has_match "^ *2  THREE " || fail "$2: the next SAVE is not puzzle 2"
}

# 1. In a terminal.
mkdir "$work/tty"
start_watched 80 bash -c 'cd tty && ulimit -f 1 && exec "$0"' "$game"  # bash counts 1024-byte blocks
pass_title
keys F4
type_text lim
keys Enter
wait_for "Start a new file?"
keys y Enter
wait_for "Enter your initials:"
type_text ab
keys Enter
wait_for "FILE    -> LIM"
save() {  # message, title
  type_text "$1"
  keys F3
  wait_for "SOLUTION OVER CRYPTOGRAM"
  keys F6
  wait_for "Title?"
  type_text "$2"
  keys Enter
}
save "first puzzle here" ONE
wait_for "ENTER MESSAGE OR CRYPTOGRAM"
save "second one" TWO
wait_for "Disk Full, Press a key. ESC=Cancel"
keys Escape
wait_for "ENTER MESSAGE OR CRYPTOGRAM"
keys F2
check_end 0 "the game under the limit"
wait_until "the alternate screen left" left_alternate
usable "$work/tty" "terminal"

# 2. Headless: the same keys; the screens go through a pipe, which has no size limit.
mkdir "$work/headless"
cd "$work/headless"
printf '%s\n' "$leave_title" 'key F4' 'type lim' 'key Enter' 'type y' 'key Enter' 'type ab' 'key Enter' \
  'type first puzzle here' 'key F3 F6' 'type ONE' 'key Enter' \
  'type second one' 'key F3 F6' 'type TWO' 'key Enter' 'dump' 'key Esc' 'key F2' > keys
set +e
(ulimit -f 1; exec "$game" --headless keys) | cat > dumps
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || fail "headless: exit status $status"
grep -q "^Disk Full, Press a key. ESC=Cancel" dumps || fail "headless: no Disk Full line"
usable "$work/headless" "headless"
echo "save under a file-size limit e2e: ok"
