#!/usr/bin/env bash
# Finds a text near the end of the 16 MB volume of varied lines that
# measure_viewer_vs_less.sh pages through, in pagelamp ("/") and in less, each under
# an 80 x 25 pseudo-terminal in the same pinned environment, and prints the time from
# Enter to the hit on the screen and the CPU time it took. Both do the same work: the
# same literal text, with case ignored (pagelamp's search always ignores the case of
# A-Z; less is started with -I and the pattern taken literally with Ctrl+R). The volume
# is generated, never kept; pagelamp is the one its Debian package installs.
# Usage: tools/measure_viewer_search.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(realpath -m "${1:?build directory}")
rounds=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pagelamp_bin=$("$here/bench_shipped.sh" "$build-shipped" "$work/installed")
python3 "$here/bench_volume.py" "$work/installed/usr/bin/pagelamp-build" "$work" --needle "a needle in the haystack"
echo "search: $(stat -c %s "$work/BIG.DCA") bytes of varied lines, the text 10 lines before the end;" \
  "the literal text 'NEEDLE IN THE', case ignored, in both; $rounds round(s) alternating;" \
  "$(python3 -c "import sys; sys.path.insert(0, '$here'); import pty_pager; print(pty_pager.describe_environment())")"
for _ in $(seq 1 "$rounds"); do
  # pagelamp: Enter opens the topic; "/" and the text; its page ends with the bell of
  # "End of text reached".
  python3 "$here/pty_search_bench.py" pagelamp '\x07' '\r' '/NEEDLE IN THE' '\x1b\x1b' -- \
    "$pagelamp_bin" "$work/BIG"
  python3 "$here/pty_search_bench.py" less '(END)' '' '/\x12NEEDLE IN THE' 'q' -- less -I "$work/BIG.DCA"
done
