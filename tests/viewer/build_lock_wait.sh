#!/usr/bin/env bash
# The real pagelamp and pagelamp-build while another program holds the document's
# directory lock (a build stopped, a slow disk): after half a second the viewer
# says on row 25 that it waits for a build, and Esc and Ctrl+C leave from there,
# the terminal given back; once the lock is let go the document opens. The
# builder says so on standard error and finishes once the lock is free.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
viewer=$build/viewer/pagelamp
require_tool flock python3
make_work build-lock-wait
fail_details() { echo "--- exit status: $(cat "$work/status" 2>/dev/null)"; pane; }
cd "$work"
mkdir doc
cp "$build"/data/SAMPLE.* doc/

# hold_lock: another program holds the directory's lock, as a build does, until
# let_go. Its pid is in holder.
hold_lock() {
  rm -f held
  flock --no-fork -x doc sh -c 'echo held > held; exec sleep 1000' &
  echo $! > holder
  wait_file held
}
let_go() { kill "$(cat holder)" 2>/dev/null || true; wait "$(cat holder)" 2>/dev/null || true; }
at_exit let_go
said() { [[ $(tm capture-pane -p -J -t qr:0) == *"$1"* ]]; }
waiting_row() { wait_row 25 "Waiting for pagelamp-build. ESC=Cancel"; }

# Esc: the viewer leaves, says why, status 1.
hold_lock
start_watched 80 "$viewer" doc/SAMPLE
waiting_row
keys Escape
check_end 1 "Esc while a build held the directory"
wait_until "the reason told" said "doc/SAMPLE.CON: left while pagelamp-build held its directory"
let_go

# Ctrl+C: the viewer ends as by the terminal's interrupt.
hold_lock
start_watched 40 "$viewer" --columns 40 doc/SAMPLE
waiting_row
keys C-c
check_end 130 "Ctrl+C while a build held the directory"
let_go

# The lock let go: the document opens and row 25 is the legend again.
hold_lock
start_watched 80 "$viewer" doc/SAMPLE
waiting_row
let_go
wait_for "F6-Print All"
wait_until "the wait's message gone" off_screen "Waiting for pagelamp-build"
keys Escape
check_end 0 "the document opened after the wait"

# pagelamp-build: told on standard error, then the build is written.
hold_lock
printf '# Doc\n\n### Only\nThe text.\n' > doc.txt
"$build/builder/pagelamp-build" doc.txt doc/NEW > out 2> err &
builder=$!
wait_until "the builder's notice" grep -q "pagelamp-build: doc: another build is writing there; waiting for it" err
[ ! -e doc/NEW.CON ] || fail "the builder wrote while the lock was held"
let_go
status=0
wait "$builder" || status=$?
[ "$status" = 0 ] || fail "pagelamp-build after the wait: status $status: $(cat err)"
[ -s doc/NEW.CON ] || fail "pagelamp-build wrote no document"
echo "build lock wait: ok"
