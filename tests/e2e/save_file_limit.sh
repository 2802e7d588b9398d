#!/usr/bin/env bash
# SAVE under a file-size limit (`ulimit -f`), in the real game in a terminal (tmux)
# and on the headless host: the write that passes the limit fails as a full disk
# would ("Disk Full" on row 25) instead of the limit's signal ending the game; the
# game ends normally with the terminal given back, and the file still opens, holds
# the puzzle saved before, and takes the next SAVE once the limit is gone.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
game="$build/game/quillriddle"
tool="$build/puzzletool/quillriddle-puzzles"
work=$(mktemp -d)
sock="qr-limit-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen"; tm capture-pane -p -t qr 2>/dev/null || true; exit 1; }

wait_for() {  # text on the screen, within about 10 s
  for _ in $(seq 1 200); do
    tm capture-pane -p -t qr 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

# The file is the header and one puzzle (790 bytes) when the second SAVE meets
# the limit of 1024 bytes.
usable() {  # directory, what happened before
  "$tool" check "$1/LIM" > "$1/check" || fail "$2: check finds problems: $(cat "$1/check")"
  "$tool" list "$1/LIM" | grep -q "^ *1  ONE " || fail "$2: the first puzzle is gone"
  printf 'key F4\ntype lim\nkey Enter\ntype ab\nkey Enter\ntype third\nkey F3 F6\ntype THREE\nkey Enter\nkey F2\n' \
    > "$1/again.keys"
  (cd "$1" && "$game" --headless again.keys > again.dump) || fail "$2: the game without the limit"
  "$tool" list "$1/LIM" | grep -q "^ *2  THREE " || fail "$2: the next SAVE is not puzzle 2"
}

# 1. In a terminal.
mkdir "$work/tty"
tm new-session -d -s qr -x 80 -y 25 \
  "cd '$work/tty'; stty -g > before; (ulimit -f 1; exec '$game'); echo \$? > status; stty -g > after; sleep 60"
tm set -s escape-time 10
wait_for "ENTER MESSAGE OR CRYPTOGRAM"
tm send-keys -t qr F4
tm send-keys -t qr -l lim
tm send-keys -t qr Enter
wait_for "Start a new file?"
tm send-keys -t qr y Enter
wait_for "Enter your initials:"
tm send-keys -t qr -l ab
tm send-keys -t qr Enter
wait_for "FILE    -> LIM"
save() {  # message, title
  tm send-keys -t qr -l "$1"
  tm send-keys -t qr F3
  wait_for "ENTER SOLUTION OVER CRYPTOGRAM"
  tm send-keys -t qr F6
  wait_for "Title?"
  tm send-keys -t qr -l "$2"
  tm send-keys -t qr Enter
}
save "first puzzle here" ONE
wait_for "ENTER MESSAGE OR CRYPTOGRAM"
save "second one" TWO
wait_for "Disk Full, Press a key. ESC=Cancel"
tm send-keys -t qr Escape
wait_for "ENTER MESSAGE OR CRYPTOGRAM"
tm send-keys -t qr F2
for _ in $(seq 1 200); do [ -s "$work/tty/after" ] && break; sleep 0.05; done
[ -s "$work/tty/after" ] || fail "the game did not end"
[ "$(cat "$work/tty/status")" = 0 ] || fail "exit status $(cat "$work/tty/status")"
cmp -s "$work/tty/before" "$work/tty/after" || fail "terminal settings not given back"
[ "$(tm display -p -t qr '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
usable "$work/tty" "terminal"

# 2. Headless: the same keys; the screens go through a pipe, which has no size limit.
mkdir "$work/headless"
cd "$work/headless"
printf '%s\n' 'key F4' 'type lim' 'key Enter' 'type y' 'key Enter' 'type ab' 'key Enter' \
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
