#!/usr/bin/env bash
# A long paste in the real game in a terminal (tmux): a message that fills the
# message area and 400 characters more, each of which beeps, then F3. The game
# keeps up with the keyboard: the encoded puzzle shows long before 400 queued
# beeps (88 s) could have sounded, and the bell rang.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
sock="qr-paste-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen"; tm capture-pane -p -t qr:game 2>/dev/null || true; exit 1; }

wait_for() {  # seconds, text on the screen
  for _ in $(seq 1 $(($1 * 20))); do
    tm capture-pane -p -t qr:game 2>/dev/null | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  fail "never saw: $2"
}

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  tm kill-server 2>/dev/null || true
  sock="qr-paste-$$-$width"
  # The game in a window that is not the current one, so that tmux flags its bell.
  tm new-session -d -s qr -n other -x "$width" -y 25 "sleep 600"
  tm new-window -d -t qr -n game "cd '$work'; '$bin'; sleep 60"
  tm set -s escape-time 10
  wait_for 10 "ENTER MESSAGE OR CRYPTOGRAM"
  # Four message lines filled exactly (20 characters a group), then 400 characters more.
  text="$(printf 'the quick brown fox %.0s' $(seq 1 $((width / 5))))$(printf 'Z%.0s' $(seq 1 400))"
  tm set-buffer -- "$text"
  tm paste-buffer -t qr:game
  tm send-keys -t qr:game F3
  # Generous: the game needs well under a second here; queued beeps would need 88 s.
  wait_for 30 "SOLUTION OVER CRYPTOGRAM"
  [ "$(tm display -p -t qr:game '#{window_bell_flag}')" = 1 ] || fail "$width columns: the beeps never rang"
done
echo "paste burst e2e: ok"
