#!/usr/bin/env bash
# The real pagelamp searching a 16 GiB volume (sparse: the text is not there, so the
# search would read it all): Esc stops the search, and SIGTERM and SIGHUP end the
# program, each within a second and with the terminal given back.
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

# Opens the topic and starts a search for a text that is nowhere; returns once the
# search has used a tenth of a second of CPU.
start_search() {
  start_watched 80 "$build/viewer/pagelamp" DOC
  wait_for "F1-Help     F6-Print All      Esc-Menu"
  keys Enter
  wait_for "Esc-Topics"
  keys /
  wait_for "Find:"
  type_text zebra
  keys Enter
  wait_until "the search running" searching "$(cat pid)"
}

# Esc: the search stops (the program waits for keys again) and the view goes on.
start_search
t0=$(now_ms)
keys Escape
wait_until "the search stopped" idle "$(cat pid)"
# The last tenth of a second was the check itself.
elapsed=$(($(now_ms) - t0 - 100))
[ "$elapsed" -lt 1000 ] || fail "Esc took $elapsed ms to stop the search"
on_screen "Not found" && fail "Esc should stop the search quietly"
keys Escape
wait_for "F1-Help     F6-Print All      Esc-Menu"
keys Escape
check_end 0 "Esc during a search"

# The ending signals: the program dies of the signal, terminal restored.
for sig in TERM HUP; do
  start_search
  pid=$(cat pid)
  t0=$(now_ms)
  kill -s "$sig" "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    [ $(($(now_ms) - t0)) -lt 5000 ] || fail "SIG$sig did not end the search"
    sleep 0.01
  done
  elapsed=$(($(now_ms) - t0))
  [ "$elapsed" -lt 1000 ] || fail "SIG$sig took $elapsed ms to end the program"
  check_end $((128 + $(kill -l "$sig"))) "SIG$sig during a search"
done
echo "search interrupt: ok"
