#!/usr/bin/env bash
# Measures the real game in solve mode in a terminal (tmux): CPU used while the
# clock runs 10 s with no key, and the bytes written for a letter placed over a
# cipher letter that occurs 6 times.
# Usage: tools/measure_idle_cpu.sh BUILD_DIR [quillriddle|quillriddle40]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
bin="$build/game/${2:-quillriddle}"
work=$(mktemp -d)
sock="qr-solve-measure-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# The pane is read whole first: with pipefail, grep -q closing the pipe early would count as failure.
pane() { tm capture-pane -p -t m; }
screen_has() { local text; text=$(pane); [[ $text == *"$1"* ]]; }
wait_for() { for _ in $(seq 1 100); do screen_has "$1" && return 0; sleep 0.05; done; echo "never saw: $1" >&2; exit 1; }
clock() { local text; text=$(pane); sed -n 23p <<<"$text" | grep -o '[ 0-9][0-9]:[0-9][0-9]' | tail -1 || true; }

tm new-session -d -s m -x 80 -y 25 "cd '$work'; sh -c 'echo \$\$ > pid; exec \"$bin\"'; sleep 30"
tm set -s escape-time 10
wait_for "ENTER MESSAGE"
pid=$(cat "$work/pid")

# A typed cryptogram in which T stands six times; SOLVE starts the clock.
tm send-keys -t m -l "TEN TINY TOTS TAKE TEA"
tm send-keys -t m F5
wait_for "SOLUTION OVER"
sleep 1.5

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
shown_before=$(clock)
before=$(ticks); sleep 10; after=$(ticks)
shown_after=$(clock)
echo "solve mode, clock running 10 s with no key: $((after - before)) clock ticks of 1/$hz s = $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN{printf "%.2f", 100*t/hz/10}')% of one core (clock '$shown_before' -> '$shown_after')"

tm send-keys -t m M-t   # the cursor goes to the first T
# Start just after a second has turned, so that no clock tick falls into the capture.
sleep 0.3
while [ "$(date +%N | cut -c1)" != 1 ]; do sleep 0.02; done
tm pipe-pane -O -t m "cat > '$work/out'"
sleep 0.1
tm send-keys -t m -l "E"
sleep 0.3
tm pipe-pane -t m
sleep 0.1
echo "bytes written for a letter placed over a cipher letter occurring 6 times: $(wc -c < "$work/out")"
[ -n "${SHOW_BYTES:-}" ] && cat -v "$work/out" && echo
board=$(pane)
[ "$(sed -n 5p <<<"$board" | tr -cd E | wc -c)" -ge 2 ] || { echo "the letter was not placed" >&2; exit 1; }
