#!/usr/bin/env bash
# Moves through a 16 MB volume of varied lines (every line differs, as in real text)
# in pagelamp and in less, each under an 80 x 25 pseudo-terminal: PgDn from the first
# line to the end, and Down a number of times; prints bytes written per key, CPU time
# and peak memory of each, then both side by side in a table with the ratio. The
# volume is generated, never kept.
# Usage: tools/measure_viewer_vs_less.sh BUILD_DIR [ROUNDS (3)] [DOWN_PRESSES (2000)]
# Rounds alternate the two programs, so that other load on the machine falls on both.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-3}
downs=${3:-2000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/bench_volume.py" "$work"
echo "volume: $(stat -c %s "$work/BIG.DCA") bytes of varied lines, 80 x 25 terminal"
pagelamp() {  # extra arguments: Enter opens the topic; Esc to the list, Esc to leave
  python3 "$here/pty_page_bench.py" pagelamp '\x07' '\r' '\x1b\x1b' "$@" -- "$build/viewer/pagelamp" "$work/BIG"
}
less_() {  # q leaves
  python3 "$here/pty_page_bench.py" less "(END)" '' 'q' "$@" -- less "$work/BIG.DCA"
}
for _ in $(seq 1 "$rounds"); do
  # PgDn to the end: "End of text reached" and its bell, or "(END)".
  pagelamp
  less_
  pagelamp --lines "$downs"
  less_ --lines "$downs"
done | tee "$work/runs"

# The table: the median of each figure over the rounds, the largest peak memory.
python3 - "$work/runs" "$downs" <<'PY'
import statistics
import sys
runs = {}  # (program, "pages" or "lines") -> the figures of each round
for line in open(sys.argv[1]):
    f = line.split()
    runs.setdefault((f[0], f[1]), []).append({"bytes": float(f[4]), "cpu": float(f[6]), "rss": int(f[10])})
def median(program, what, figure):
    return statistics.median(r[figure] for r in runs[(program, what)])
rows = [
    ("PgDn through the volume, bytes per page", "pages", "bytes", "{:,.0f}"),
    (f"Down {sys.argv[2]} times, bytes per line", "lines", "bytes", "{:,.1f}"),
    ("CPU, PgDn through the volume", "pages", "cpu", "{:.2f} s"),
    (f"CPU, Down {sys.argv[2]} times", "lines", "cpu", "{:.2f} s"),
]
print(f"\nmedians of {len(runs[('pagelamp', 'pages')])} round(s)")
print("| | pagelamp | less | ratio |")
print("|---|---|---|---|")
for title, what, figure, form in rows:
    a, b = median("pagelamp", what, figure), median("less", what, figure)
    # A few hundred lines may take less than a clock tick of CPU.
    ratio = f"{a / b:.2f}" if b else "-"
    print(f"| {title} | {form.format(a)} | {form.format(b)} | {ratio} |")
peak = {p: max(r["rss"] for w in ("pages", "lines") for r in runs[(p, w)]) for p in ("pagelamp", "less")}
print(f"| peak memory | {peak['pagelamp']:,} KiB | {peak['less']:,} KiB | {peak['pagelamp'] / peak['less']:.2f} |")
PY
