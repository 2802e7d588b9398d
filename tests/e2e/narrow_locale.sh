#!/usr/bin/env bash
# Under a locale whose character set is not UTF-8 (LC_ALL=C) the programs draw in
# that character set: tmux's own line-drawing set for boxes and arrows (its entry
# has acs), ASCII elsewhere, and not one byte of theirs is 0x80 or above.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work narrow-locale
cd "$work"
mkdir doc
cp "$build"/data/SAMPLE.* doc/

# The screen with its attributes: tmux marks cells of the line-drawing set by SO
# (^N) and SI (^O) around them.
marked() { tm capture-pane -e -p -t qr:0 | cat -v; }
marked_has() { [[ $(marked) == *"$1"* ]]; }

# run_narrow WIDTH PROGRAM ARGS...: the program under LC_ALL=C, its output copied to
# $work/bytes from its first byte: it starts only once the copying has.
run_narrow() {
  local width=$1
  shift
  rm -f "$work/bytes"
  start_watched "$width" sh -c 'read go; exec env LC_ALL=C "$@"' sh "$@"
  tm pipe-pane -o -t qr:0 "cat >> $(printf %q "$work/bytes")"
  keys Enter
}

# Every byte the program wrote came through, and none is 0x80 or above.
_left() { grep -qF $'\033[?1049l' "$work/bytes" 2>/dev/null; }
check_bytes() {
  wait_until "$1: its leave bytes in the copy" _left
  grep -qF $'\033)0' "$work/bytes" || fail "$1: the line-drawing set was never enabled"
  python3 - "$work/bytes" <<'PY' || fail "$1: bytes of 0x80 or above in its output"
import sys
data = open(sys.argv[1], "rb").read()
high = [i for i, b in enumerate(data) if b >= 0x80]
if high:
    print("first at", high[0], data[max(0, high[0] - 20):high[0] + 20])
sys.exit(1 if high else 0)
PY
}

# Pagelamp: the legend's arrows come from the line-drawing set.
run_narrow 80 "$build/viewer/pagelamp" doc/sample.con
wait_row 5 "                    >About this sample"
keys Down
wait_row 6 "                    >Starting the viewer"
keys Enter
wait_until "the legend's arrows as line drawing" marked_has 'Use ^N.^O,^N-^O,^N,^O-,-^N+^O'
wait_for "Starting the viewer"
keys Escape
wait_for "F6-Print All"
keys Escape
check_end 0 "pagelamp"
check_bytes "pagelamp"

# The game: compose mode's frame is drawn in the line-drawing set.
run_narrow 80 "$build/game/quillriddle"
pass_title
wait_until "the frame as line drawing" marked_has '^Nlqqqqqqqqqq'
wait_until "the frame's sides as line drawing" marked_has '^Nx'
keys F2
check_end 0 "quillriddle"
check_bytes "quillriddle"
echo PASS
