#!/usr/bin/env bash
# The real pagelamp at long work on a 16 GiB volume (sparse: neither the text searched
# for nor a further heading is there, so each would read it all): Esc stops a search
# and a move to the next heading, and SIGTERM and SIGHUP end the program during
# either, each within a second (on a fast, idle machine; stretched like every deadline of the
# tests, and still far below the minutes the work itself takes there) and with the
# terminal given back.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work viewer-search
cd "$work"

printf '# Doc\n\n### Only\nThe text of the only topic.\n' > doc.txt
"$build/builder/pagelamp-build" doc.txt DOC >/dev/null
truncate -s 16G DOC.DCA

# CPU ticks the process has used: the search runs once they grow.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
searching() { [ "$(ticks "$1")" -gt 10 ]; }
# Waiting for a key: asleep, and no CPU used over a tenth of a second.
idle() {
  local before
  before=$(ticks "$1")
  [ "$(awk '{print $3}' "/proc/$1/stat")" = S ] || return 1
  sleep 0.1
  [ "$(ticks "$1")" = "$before" ]
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

open_topic() {
  start_watched 80 "$build/viewer/pagelamp" DOC
  wait_for "F1-Help     F6-Print All      Esc-Menu"
  keys Enter
  wait_for "Esc-Topics"
}
# Starts a search for a text that is nowhere, or a move to the next heading (there is
# none); returns once it has used a tenth of a second of CPU.
start_search() {
  open_topic
  keys /
  wait_for "Find:"
  type_text zebra
  keys Enter
  wait_until "the search running" searching "$(cat pid)"
}
start_heading_move() {
  open_topic
  keys Right
  wait_until "the move running" searching "$(cat pid)"
}

# Esc: the search stops (the program waits for keys again) and the view goes on.
start_search
t0=$(now_ms)
keys Escape
wait_until "the search stopped" idle "$(cat pid)"
# The last tenth of a second was the check itself. Read to its end, the volume takes
# tens of seconds.
elapsed=$(($(now_ms) - t0 - 100))
[ "$elapsed" -lt $((3000 * $(slowness))) ] || fail "Esc took $elapsed ms to stop the search"
on_screen "Not found" && fail "Esc should stop the search quietly"
keys Escape
wait_for "F1-Help     F6-Print All      Esc-Menu"
keys Escape
check_end 0 "Esc during a search"

# Esc: a move to the next heading stops as quickly, the page as it was; End is no
# move at all, and does no long work either.
start_heading_move
t0=$(now_ms)
keys Escape
wait_until "the move stopped" idle "$(cat pid)"
elapsed=$(($(now_ms) - t0 - 100))
[ "$elapsed" -lt $((3000 * $(slowness))) ] || fail "Esc took $elapsed ms to stop the heading move"
on_screen "The text of the only topic." || fail "the page moved: $(pane)"
on_screen "Esc-Topics" || fail "Esc left the text view instead of stopping the move"
keys End
wait_until "End did nothing long" idle "$(cat pid)"
on_screen "The text of the only topic." || fail "End moved the page: $(pane)"
keys Escape
wait_for "F1-Help     F6-Print All      Esc-Menu"
keys Escape
check_end 0 "Esc during a heading move"

# The ending signals: the program dies of the signal, terminal restored.
for case in "TERM start_search" "HUP start_search" "TERM start_heading_move" "HUP start_heading_move"; do
  read -r sig work_kind <<<"$case"
  "$work_kind"
  elapsed=$(signal_to_end "$sig" "$(cat pid)")
  [ "$elapsed" -lt $((1000 * $(slowness))) ] || fail "SIG$sig took $elapsed ms to end $work_kind"
  check_end $((128 + $(kill -l "$sig"))) "SIG$sig during $work_kind"
done
echo "long work interrupt: ok"
