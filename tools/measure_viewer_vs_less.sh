#!/usr/bin/env bash
# Pages a 16 MB volume from its first line to its end with PgDn, in pagelamp and in
# less, each under an 80 x 25 pseudo-terminal, and prints CPU time, bytes written to
# the terminal and peak memory of each. The volume is generated, never kept.
# Usage: tools/measure_viewer_vs_less.sh BUILD_DIR [ROUNDS]
# Rounds alternate the two programs, so that other load on the machine falls on both.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
size = 16 * 1024 * 1024
lines = [b"Benchmark volume~\r\n"]
total, n = len(lines[0]), 0
while total < size - 64:
    n += 1
    line = b"%08d the quick brown fox jumps over\r\n" % n
    lines.append(line)
    total += len(line)
with open(f"{work}/BIG.DCA", "wb") as f:
    f.write(b"".join(lines) + b"\x1a")
with open(f"{work}/BIG.CON", "wb") as f:
    f.write(b"Benchmark volume ...... 1\r\n\x1a")
with open(f"{work}/BIG.LUT", "wb") as f:
    f.write(b"\0\0\0\0A\0\0\0")
PY
echo "volume: $(stat -c %s "$work/BIG.DCA") bytes, 80 x 25 terminal"
for _ in $(seq 1 "$rounds"); do
  # pagelamp: Enter opens the topic; PgDn to "End of text reached" and its bell; Esc to the
  # list, Esc to leave.
  python3 "$here/pty_page_bench.py" pagelamp '\x07' '\r' '\x1b\x1b' -- \
    "$build/viewer/pagelamp" "$work/BIG"
  # less on the same bytes: PgDn to "(END)", q to leave.
  python3 "$here/pty_page_bench.py" less "(END)" '' 'q' -- less "$work/BIG.DCA"
done
