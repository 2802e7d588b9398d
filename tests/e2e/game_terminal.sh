#!/usr/bin/env bash
# The real game in a real terminal (tmux): type, read the screen back, leave with F2,
# and find the terminal settings as they were; then the same after signals that end it.
set -euo pipefail
build=${1:?build directory}
work=$(mktemp -d)
runs=0
sock="qr-game-$$-0"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
# Each run has a server of its own: a new session on a server still shutting down fails.
cleanup() {
  for i in $(seq 0 "$runs"); do tmux -L "qr-game-$$-$i" -f /dev/null kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen"; tm capture-pane -p -t qr 2>/dev/null || true; exit 1; }

wait_for() {  # text on the screen, within about 5 s
  for _ in $(seq 1 100); do
    tm capture-pane -p -t qr 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

wait_file() {
  for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.05; done
  fail "the program did not end ($1 missing)"
}

start() {  # binary, width
  rm -f "$work/before" "$work/after" "$work/pid"
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock="qr-game-$$-$runs"
  # A fresh server each time: a new client can reach a server still shutting down.
  runs=$((${runs:-0} + 1))
  sock="qr-game-$$-$runs"
  tm new-session -d -s qr -x "$2" -y 25 \
    "cd '$work'; stty -g > before; sh -c 'echo \$\$ > pid; exec \"$1\"'; stty -g > after; sleep 30"
  tm set -s escape-time 10
}

check_restored() {
  wait_file "$work/after"
  cmp -s "$work/before" "$work/after" || fail "stty settings differ: $(cat "$work/before") vs $(cat "$work/after")"
}

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  start "$bin" "$width"
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  tm send-keys -t qr -l "hello world"
  wait_for "HELLO WORLD"
  row=$(tm capture-pane -p -t qr | sed -n 6p)
  [ "${row:0:11}" = "HELLO WORLD" ] || fail "row 6 is '$row'"
  tm send-keys -t qr F2
  check_restored
done

for sig in TERM HUP QUIT SEGV ABRT; do
  start "$build/game/quillriddle" 80
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  kill -s "$sig" "$(cat "$work/pid")"
  check_restored
done
echo "game terminal end-to-end: ok"
