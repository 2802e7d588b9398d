#!/usr/bin/env bash
# Measures the real game in a terminal (tmux): CPU used, wake-ups and bytes written
# while it waits 10 s for a key in compose mode and with the solve clock running, and
# the bytes written to the terminal for one typed letter and for a letter placed over
# six cipher cells.
# Usage: [ROWS=24] tools/measure_terminal.sh BUILD_DIR [quillriddle|quillriddle40]
# ROWS: the terminal's rows (25 unless given; at 24 the game leaves out its row 24).
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
bin="$build/game/${2:-quillriddle}"
work=$(mktemp -d)
sock="qr-measure-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# The pane is read whole first: with pipefail, grep -q closing the pipe early would count as failure.
pane() { tm capture-pane -p -t m; }
screen_has() { local text; text=$(pane); [[ $text == *"$1"* ]]; }
wait_for() { for _ in $(seq 1 100); do screen_has "$1" && return 0; sleep 0.05; done; echo "never saw: $1" >&2; exit 1; }
clock() { local text; text=$(pane); sed -n 23p <<<"$text" | grep -o '[ 0-9][0-9]:[0-9][0-9]' | tail -1 || true; }

# A state directory of its own: no puzzle kept by an earlier run comes back after the title.
tm new-session -d -s m -x 80 -y "${ROWS:-25}" "cd '$work'; export XDG_STATE_HOME='$work/state'; sh -c 'echo \$\$ > pid; exec \"$bin\"'; sleep 30"
tm set -s escape-time 10
for _ in $(seq 1 100); do [ -s "$work/pid" ] && break; sleep 0.05; done
pid=$(cat "$work/pid")
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# The title screen: its animation (about 8 s) pauses by sleeping, never by spinning.
before=$(ticks); started=$(date +%s%N)
for _ in $(seq 1 600); do screen_has "PRESS ANY KEY" && break; sleep 0.05; done
screen_has "PRESS ANY KEY" || { echo "the title never showed its prompt" >&2; exit 1; }
after=$(ticks); ms=$((($(date +%s%N) - started) / 1000000))
echo "title animation: $ms ms until the prompt, $((after - before)) clock ticks of 1/$hz s = $(awk -v t=$((after - before)) -v hz="$hz" -v ms="$ms" 'BEGIN{printf "%.2f", 100*t/hz/(ms/1000)}')% of one core"
tm send-keys -t m Enter
wait_for "ENTER MESSAGE"

# Every return from poll() is a voluntary context switch: the count is the wake-ups.
# Involuntary ones are other load taking the core away, shown apart.
switches() { awk -v k="$1" '$1 == k"_ctxt_switches:" {print $2}' "/proc/$pid/status"; }

idle() {  # what
  local before after woke taken
  tm pipe-pane -O -t m "cat > '$work/idle'"
  woke=$(switches voluntary); taken=$(switches nonvoluntary); before=$(ticks)
  sleep 10
  after=$(ticks); woke=$(( $(switches voluntary) - woke )); taken=$(( $(switches nonvoluntary) - taken ))
  tm pipe-pane -t m
  echo "$1, 10 s without a key: $((after - before)) clock ticks of 1/$hz s = $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN{printf "%.2f", 100*t/hz/10}')% of one core, $woke wake-ups (and $taken preemptions), $(wc -c < "$work/idle") bytes written"
}

bytes_for() {  # what, keys typed
  # Start just after a second has turned, so that no clock tick falls into the capture.
  while [ "$(date +%N | cut -c1)" != 1 ]; do sleep 0.02; done
  tm pipe-pane -O -t m "cat > '$work/out'"
  sleep 0.1
  tm send-keys -t m -l "$2"
  sleep 0.3
  tm pipe-pane -t m
  sleep 0.1
  echo "bytes written for $1: $(wc -c < "$work/out")"
  if [ -n "${SHOW_BYTES:-}" ]; then cat -v "$work/out"; echo; fi
}

idle "compose mode"
tm send-keys -t m -l "T"   # the first letter also puts the cursor shape in place
sleep 0.3
bytes_for "one typed letter in compose mode" "E"

# A typed cryptogram in which T stands six times; SOLVE starts the clock.
tm send-keys -t m -l "N TINY TOTS TAKE TEA"
tm send-keys -t m F5
wait_for "SOLUTION OVER"
sleep 1.5
shown_before=$(clock)
idle "solve mode with the clock running"
echo "  (clock '$shown_before' -> '$(clock)')"
tm send-keys -t m M-t   # the cursor goes to the first T
sleep 0.3
bytes_for "a letter placed over a cipher letter occurring 6 times" "E"
board=$(pane)
[ "$(sed -n 5p <<<"$board" | tr -cd E | wc -c)" -ge 2 ] || { echo "the letter was not placed" >&2; exit 1; }
