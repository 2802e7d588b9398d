#!/usr/bin/env bash
# Measures the real game in a terminal (tmux): CPU used while it waits 10 s for a key,
# and the bytes it writes to the terminal for one typed letter.
# Usage: tools/measure_terminal.sh BUILD_DIR [quillriddle|quillriddle40]
set -euo pipefail
build=${1:?build directory}
bin="$build/game/${2:-quillriddle}"
work=$(mktemp -d)
sock="qr-measure-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

tm new-session -d -s m -x 80 -y 25 "cd '$work'; sh -c 'echo \$\$ > pid; exec \"$bin\"'; sleep 30"
tm set -s escape-time 10
for _ in $(seq 1 100); do tm capture-pane -p -t m | grep -q "ENTER MESSAGE" && break; sleep 0.05; done
pid=$(cat "$work/pid")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

before=$(ticks); sleep 10; after=$(ticks)
echo "idle in compose mode, 10 s: $((after - before)) clock ticks of 1/$hz s = $(awk -v t=$((after - before)) -v hz="$hz" 'BEGIN{printf "%.2f", 100*t/hz/10}')% of one core"

tm send-keys -t m -l "a"   # the first letter also moves the cursor shape into place
sleep 0.3
tm pipe-pane -O -t m "cat > '$work/out'"
sleep 0.2
tm send-keys -t m -l "b"
sleep 0.5
tm pipe-pane -t m
sleep 0.1
echo "bytes written for one typed letter in compose mode: $(wc -c < "$work/out")"
[ -n "${SHOW_BYTES:-}" ] && cat -v "$work/out" && echo
