#!/usr/bin/env bash
# Moves through a 16 MB volume of varied lines (every line differs, as in real text)
# in pagelamp and in less, each under an 80 x 25 pseudo-terminal in the same pinned
# environment: PgDn from the first line (to the end, or a number of times) then PgUp a
# number of times, and in a second start Down a number of times then Up as many. Each
# TERM named is measured: xterm's entry (back-colour erase) and GNU screen's (none).
# Prints the figures of each start, then per TERM a table of the medians side by side
# with their ratio. The volume is generated, never kept, and built by the package's
# pagelamp-build; pagelamp is the one its Debian package installs.
# Usage: tools/measure_viewer_vs_less.sh BUILD_DIR [ROUNDS (3)] [PRESSES (2000)] [PGDN (end)]
#   PAGER_TERMS  the TERMs measured ("xterm-256color screen-256color")
#   PAGELAMP_DIR a directory holding pagelamp and pagelamp-build (an unpacked package's
#                usr/bin) to measure instead of building the package
# Rounds alternate the two programs, so that other load on the machine falls on both.
set -euo pipefail
build=$(realpath -m "${1:?build directory}")
rounds=${2:-3}
presses=${3:-2000}
pgdn=${4:-end}
read -r -a terms <<<"${PAGER_TERMS:-xterm-256color screen-256color}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "${PAGELAMP_DIR:-}" ]; then
  pagelamp_bin=$(realpath "$PAGELAMP_DIR")/pagelamp
else
  pagelamp_bin=$("$here/bench_shipped.sh" "$build-shipped" "$work/installed")
fi
python3 "$here/bench_volume.py" "$(dirname "$pagelamp_bin")/pagelamp-build" "$work"
volume=$(stat -c %s "$work/BIG.DCA")
linkage=$(file -L "$pagelamp_bin" | grep -o 'dynamically linked\|statically linked')
# Pagelamp shows 23 text rows (a title row and the legend row beside them), less 24
# (its prompt row).
wrap=()  # a command the pagers run under (strace, for the system calls)
term=${terms[0]}
pagelamp() {  # runs; Enter opens the topic, Esc to the list, Esc to leave
  python3 "$here/pty_page_bench.py" pagelamp '\x07' '\r' '\x1b\x1b' --page-lines 23 --term "$term" "$@" -- \
    "${wrap[@]}" "$pagelamp_bin" "$work/BIG" | sed "s/^/$term /"
}
less_() {  # runs; q leaves
  python3 "$here/pty_page_bench.py" less "(END)" '' 'q' --page-lines 24 --term "$term" "$@" -- \
    "${wrap[@]}" less "$work/BIG.DCA" | sed "s/^/$term /"
}
for _ in $(seq 1 "$rounds"); do
  for term in "${terms[@]}"; do
    pagelamp "pgdn:$pgdn" "pgup:$presses"
    less_ "pgdn:$pgdn" "pgup:$presses"
    pagelamp "down:$presses" "up:$presses"
    less_ "down:$presses" "up:$presses"
  done
done | tee "$work/runs"
term=${terms[0]}

# System calls per Down: the count of a start with 400 presses less that of one with 100
# (the same start-up and end in both), over the 300 presses between. A start that does
# not finish under strace leaves the figure out rather than the tables.
if command -v strace >/dev/null; then
  for program in pagelamp less_; do
    calls=()
    for presses in 100 400; do
      wrap=(strace -f -c -o "$work/calls")
      if "$program" "down:$presses" >/dev/null; then
        calls+=("$(awk '$NF == "total" {print $4}' "$work/calls")")
      fi
    done
    if [ "${#calls[@]}" = 2 ]; then
      echo "$term ${program%_} syscalls down=$(( (calls[1] - calls[0]) * 1000 / 300 ))"
    else
      echo "${program%_}: a start under strace did not finish; no system call count" >&2
    fi
  done | tee -a "$work/runs"
  wrap=()
fi

python3 - "$work/runs" <<PY
import statistics
import sys
sys.path.insert(0, "$here")
from pty_pager import LANG, PATH

figures = {}   # (term, program, key) -> one dict of figures per round
memory = {}    # (term, program) -> one dict per start
syscalls = {}  # (term, program) -> system calls per Down, when strace is there
terms = []
for line in open(sys.argv[1]):
    f = line.split()
    term, program, what = f[0], f[1], f[2]
    if term not in terms:
        terms.append(term)
    values = dict(item.split("=") for item in f[3:])
    if what == "syscalls":
        syscalls[(term, program)] = int(values["down"]) / 1000
        continue
    (memory.setdefault((term, program), []) if what == "memory" else
     figures.setdefault((term, program, what), [])).append({k: int(v) for k, v in values.items()})

def median(term, program, key, per):
    # per key, or per text line moved: a page is 23 text lines in pagelamp, 24 in less
    def one(r):
        keys = r["keys"] * (r["lines_per_key"] if per == "line" else 1)
        return (r["bytes"] / keys, r["cpu_ns"] / keys / 1000)
    rounds = [one(r) for r in figures[(term, program, key)]]
    return statistics.median(b for b, _ in rounds), statistics.median(c for _, c in rounds)

pgdn = "to the end" if "$pgdn" == "end" else "$pgdn times"
print()
print("conditions:")
print(f"  environment: env -i TERM=(each below) LANG={LANG} HOME=(empty directory) PATH={PATH}")
print("  terminal: 80 x 25 pseudo-terminal; volume: $volume bytes of varied lines")
print("  pagelamp: $pagelamp_bin, $linkage; less: $(less --version | head -1), no options")
print("  text lines per page: pagelamp 23, less 24")
print("  CPU: /proc/PID/schedstat (ns on a CPU, user and system), around each run of keys")
print(f"  rounds: $rounds, alternating the programs; medians; PgDn {pgdn}, PgUp/Down/Up $presses times")

def row(title, a, b, form):
    ratio = f"{a / b:.2f}" if b else "-"
    print(f"| {title} | {form.format(a)} | {form.format(b)} | {ratio} |")
for term in terms:
    print()
    print(f"TERM={term}")
    print()
    print("| | pagelamp | less | ratio |")
    print("|---|---|---|---|")
    for key, label in (("pgdn", "PgDn"), ("pgup", "PgUp"), ("down", "Down"), ("up", "Up")):
        for per in ("key", "line"):
            (ab, ac), (bb, bc) = median(term, "pagelamp", key, per), median(term, "less", key, per)
            row(f"{label}, bytes per {per}", ab, bb, "{:,.1f}")
            row(f"{label}, CPU per {per}", ac, bc, "{:,.1f} µs")
    if (term, "pagelamp") in syscalls and (term, "less") in syscalls:
        row("Down, system calls per key", syscalls[(term, "pagelamp")], syscalls[(term, "less")], "{:.2f}")
    for what, label in (("hwm", "peak RSS (VmHWM)"), ("pss", "PSS at the end of a start")):
        a, b = (max(m[what] for m in memory[(term, p)]) for p in ("pagelamp", "less"))
        row(f"{label}, largest", a, b, "{:,} KiB")
PY
