#!/usr/bin/env bash
# Finds a text near the end of the 16 MB volume of varied lines that
# measure_viewer_vs_less.sh pages through, in pagelamp ("/") and in less, each under
# an 80 x 25 pseudo-terminal, and prints the time from Enter to the hit on the screen and
# the CPU time it took. The volume is generated, never kept.
# Usage: tools/measure_viewer_search.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/bench_volume.py" "$work" --needle "a needle in the haystack"
echo "search: $(stat -c %s "$work/BIG.DCA") bytes of varied lines, the text 10 lines before the end"
for _ in $(seq 1 "$rounds"); do
  # pagelamp: Enter opens the topic; "/" and the text; its page ends with the bell of
  # "End of text reached".
  python3 "$here/pty_search_bench.py" pagelamp '\x07' '\r' '/NEEDLE IN THE' '\x1b\x1b' -- \
    "$build/viewer/pagelamp" "$work/BIG"
  python3 "$here/pty_search_bench.py" less '(END)' '' '/needle in the' 'q' -- less "$work/BIG.DCA"
done
