#!/usr/bin/env bash
# Solve mode of the real game in a real terminal (tmux), both Editions: a typed
# cryptogram solved over, Alt+letter and a letter filling every cell, the clock
# running on its own, QUIT; and an empty message that ENCODE reports solved at once.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
sock="qr-solve-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

pane() { tm capture-pane -p -t qr 2>/dev/null || true; }
fail() { echo "FAIL: $*"; echo "--- screen"; pane; exit 1; }
row() { pane | sed -n "${1}p"; }
wait_for() {  # text on the screen, within about 5 s
  local text
  for _ in $(seq 1 100); do
    text=$(pane)
    [[ $text == *"$1"* ]] && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  tm kill-server 2>/dev/null || true
  sleep 0.1
  tm new-session -d -s qr -x "$width" -y 25 "cd '$work'; exec '$bin'"
  tm set -s escape-time 10
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"

  tm send-keys -t qr -l "TEN TINY TOTS"
  wait_for "TEN TINY TOTS"
  tm send-keys -t qr F5
  wait_for "SOLUTION OVER CRYPTOGRAM"
  [ "$(row 6 | cut -c1-13)" = "TEN TINY TOTS" ] || fail "row 6 is '$(row 6)'"
  # Alt+T puts the cursor over the first T; E fills all four T cells.
  tm send-keys -t qr M-t
  tm send-keys -t qr -l "e"
  wait_for "E   E    E E"
  [ "$(row 5 | cut -c1-12)" = "E   E    E E" ] || fail "row 5 is '$(row 5)'"
  # The clock runs with no key: 0:00 after a second, then on.
  wait_for " 0:02"
  tm send-keys -t qr F2
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  [ -z "$(row 6 | tr -d ' ')" ] || fail "QUIT kept the message: '$(row 6)'"

  # Nothing to solve: reported at once.
  tm send-keys -t qr F3
  wait_for "SOLVED WITH NO HINTS"
  tm send-keys -t qr F2
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  tm send-keys -t qr F2
done
echo "solve terminal end-to-end: ok"
