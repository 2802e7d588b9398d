#!/usr/bin/env bash
# Every signal whose default action ends the process, sent to the real game and
# the real viewer in a terminal (tmux): the terminal settings come back, the
# alternate screen is left, and the program dies of that very signal. SIGPIPE and
# SIGXFSZ are ignored instead: the program goes on and ends normally.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
sock="qr-signals-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp "$here"/data/SAMPLE.* "$work/"

# program: binary and arguments, the text its first screen shows, the key that ends it.
programs=(
  "$build/game/quillriddle|ENTER MESSAGE OR CRYPTOGRAM|F2"
  "$build/viewer/pagelamp SAMPLE|F1-Help     F6-Print All      Esc-Menu|Escape"
)
ending=(HUP INT QUIT TERM USR1 USR2 ALRM VTALRM PROF XCPU IO PWR STKFLT SYS TRAP
        ABRT SEGV BUS FPE ILL RTMIN RTMIN+5 RTMAX)
ignored=(PIPE XFSZ)

run=0
pane=""
fail() { echo "FAIL: $*"; echo "--- screen"; tm capture-pane -p -t "$pane" 2>/dev/null || true; exit 1; }

wait_for() {  # text on the screen, within about 10 s
  for _ in $(seq 1 200); do
    tm capture-pane -p -t "$pane" 2>/dev/null | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never saw: $1"
}

# One server for every run; a window each, whose shell records the settings
# before and after and the exit status, then keeps the pane for the checks.
tm new-session -d -s qr -x 80 -y 25 "sleep 600"
tm set -s escape-time 10

start() {  # program command, its first screen's text
  run=$((run + 1))
  dir="$work/run$run"
  mkdir "$dir"
  cp "$work"/SAMPLE.* "$dir/"
  pane="qr:w$run"
  tm new-window -d -t qr -n "w$run" \
    "cd '$dir'; ulimit -c 0; stty -g > before; sh -c 'echo \$\$ > pid; exec $1'; echo \$? > status; stty -g > after; sleep 60"
  wait_for "$2"
  [ "$(tm display -p -t "$pane" '#{alternate_on}')" = 1 ] || fail "run $run: not on the alternate screen"
}

finished() {  # expected exit status, what ended it
  for _ in $(seq 1 200); do [ -s "$dir/after" ] && break; sleep 0.05; done
  [ -s "$dir/after" ] || fail "$2: the program did not end"
  [ "$(cat "$dir/status")" = "$1" ] || fail "$2: exit status $(cat "$dir/status"), expected $1"
  cmp -s "$dir/before" "$dir/after" || fail "$2: stty settings differ: $(cat "$dir/before") vs $(cat "$dir/after")"
  [ "$(tm display -p -t "$pane" '#{alternate_on}')" = 0 ] || fail "$2: still on the alternate screen"
  tm kill-window -t "$pane"
}

for entry in "${programs[@]}"; do
  IFS='|' read -r command ready quit <<<"$entry"
  name=$(basename "${command%% *}")
  for sig in "${ending[@]}"; do
    start "$command" "$ready"
    kill -s "$sig" "$(cat "$dir/pid")"
    finished $((128 + $(kill -l "$sig"))) "$name, SIG$sig"
  done
  for sig in "${ignored[@]}"; do
    start "$command" "$ready"
    kill -s "$sig" "$(cat "$dir/pid")"
    tm send-keys -t "$pane" "$quit"
    finished 0 "$name, SIG$sig then $quit"
  done
done
echo "signals e2e: ok"
