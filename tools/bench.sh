#!/usr/bin/env bash
# Builds and runs the benchmarks, then measures the real programs in a terminal, and
# ends with a line move measured both ways: the renderer's frame alone (Google
# Benchmark) and Pagelamp beside less under a pseudo-terminal, for each TERM measured.
# The two differ on purpose; README.md says how.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DQR_BENCH=ON -DQR_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" >/dev/null
for b in "$root"/build-bench/bench/*_bench; do
  [ -x "$b" ] && "$b" | tee "$out/$(basename "$b").txt"
done
for m in "$root"/tools/measure_*.sh; do
  [ -x "$m" ] && "$m" "$root/build-bench" | tee "$out/$(basename "$m" .sh).txt"
done

echo
echo "A line move, measured two ways:"
echo "  frame alone: bytes and CPU of the renderer's frame for one line of the viewer's text"
echo "  view moved (Google Benchmark BM_RenderOneLineMove, 16 colours, in-process, no terminal)"
awk '/^BM_RenderOneLineMove\/colour_mode:0/ {
       bce = ($1 ~ /bce:1/) ? "back-colour erase   " : "no back-colour erase"
       for (i = 1; i <= NF; ++i) if ($i ~ /^bytes=/) bytes = substr($i, 7)
       printf "    %s  %6.1f bytes  %8.2f us CPU per frame\n", bce, bytes, $4 / 1000
     }' "$out/terminal_bench.txt"
echo "  whole key: the packaged pagelamp and less under an 80 x 25 pseudo-terminal, Down"
echo "  (tools/measure_viewer_vs_less.sh: key read, volume, page drawn, frame, write, the kernel's"
echo "  share; CPU from /proc/PID/schedstat)"
awk '/^TERM=/ { term = substr($1, 6) }
     /^\| Down, bytes per key/ { b = $0 }
     /^\| Down, CPU per key/ {
       split(b, x, "|"); split($0, y, "|")
       for (i = 3; i <= 5; ++i) { gsub(/^ +| +$/, "", x[i]); gsub(/^ +| +$/, "", y[i]) }
       printf "    %-16s pagelamp %s bytes, %s | less %s bytes, %s | ratios %s, %s\n",
              term, x[3], y[3], x[4], y[4], x[5], y[5]
     }' "$out/measure_viewer_vs_less.txt"
