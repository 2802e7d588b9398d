#!/usr/bin/env bash
# Builds and runs the benchmarks, then measures the real game in a terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DQR_BENCH=ON -DQR_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" >/dev/null
for b in "$root"/build-bench/bench/*_bench; do
  [ -x "$b" ] && "$b"
done
for m in "$root"/tools/measure_*.sh; do
  [ -x "$m" ] && "$m" "$root/build-bench"
done
true
