#!/usr/bin/env bash
# Finds a text near the end of a 16 MB volume, in pagelamp ("/") and in less, each under
# an 80 x 25 pseudo-terminal, and prints the time from Enter to the hit on the screen and
# the CPU time it took. The volume is generated, never kept.
# Usage: tools/measure_viewer_search.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
size = 16 * 1024 * 1024
lines = [b"Search volume~\r\n"]
total, n = len(lines[0]), 0
while total < size - 64:
    n += 1
    line = b"%08d the quick brown fox jumps over\r\n" % n
    lines.append(line)
    total += len(line)
# The hit lies ten lines before the end, so that its page also shows the end.
lines.insert(len(lines) - 10, b"a needle in the haystack\r\n")
with open(f"{work}/BIG.DCA", "wb") as f:
    f.write(b"".join(lines) + b"\x1a")
with open(f"{work}/BIG.CON", "wb") as f:
    f.write(b"Search volume ...... 1\r\n\x1a")
with open(f"{work}/BIG.LUT", "wb") as f:
    f.write(b"\0\0\0\0A\0\0\0")
PY
echo "search: $(stat -c %s "$work/BIG.DCA") bytes, the text 10 lines before the end"
for _ in $(seq 1 "$rounds"); do
  # pagelamp: Enter opens the topic; "/" and the text; its page ends with the bell of
  # "End of text reached".
  python3 "$here/pty_search_bench.py" pagelamp '\x07' '\r' '/NEEDLE IN THE' '\x1b\x1b' -- \
    "$build/viewer/pagelamp" "$work/BIG"
  python3 "$here/pty_search_bench.py" less '(END)' '' '/needle in the' 'q' -- less "$work/BIG.DCA"
done
