#!/usr/bin/env bash
# Printing and the key record never hold the real programs: a print command that
# never ends is waited for a second at most and then left to run, a print file
# that turned into a FIFO is refused at once, and a --record FIFO whose reader
# stopped reading costs the recording, not the game. In each, SIGTERM and SIGHUP
# end the game and Pagelamp within a second, the terminal given back. Also: the
# command's words as a shell splits them, a relative command found where it was
# typed with --play-dir, --printer-wait, and a headless print file appended to.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
game=$build/game/quillriddle
viewer=$build/viewer/pagelamp
require_tool python3
make_work print-freeze
fail_details() { echo "--- exit status: $(cat "$work/status" 2>/dev/null)"; tm list-sessions 2>&1; }
cd "$work"
mkdir doc
cp "$build"/data/SAMPLE.* doc/

# A print command that never ends: it notes its pid and its words, and sleeps.
cat > hang.sh <<'EOF'
#!/bin/sh
cd "$(dirname "$0")"
printf '%s\n' "$@" > args
echo $$ >> printpids
echo $$ >> allpids
exec sleep 1000
EOF
chmod +x hang.sh
at_exit '[ ! -f "$work/allpids" ] || while read -r p; do kill "$p" 2>/dev/null || true; done < "$work/allpids"'
child_started() { [ -s printpids ] && [ "$(wc -l < printpids)" -ge "$1" ]; }

# ---- Headless: --printer FILE appends each run's printouts. ----
printf '%s\ntype ZKK\nkey F5 F9\n' "$leave_title" > print.keys
"$game" --headless print.keys --printer once.prn > /dev/null
"$game" --headless print.keys --printer twice.prn > /dev/null
"$game" --headless print.keys --printer twice.prn > /dev/null
[ -s once.prn ] || fail "headless: nothing printed"
cmp -s twice.prn <(cat once.prn once.prn) || fail "headless: the second run did not append"

# ---- The game and Pagelamp up to the hand-over of a printout. ----
game_prints() {
  pass_title
  type_text "ZKK XRW"
  wait_for "ZKK XRW"
  keys F5
  wait_for "UNUSED LETTERS ->  A B C"
  keys F9
}
viewer_prints() {
  wait_for "F6-Print All"
  keys F6
  wait_for "Align paper in printer."
  keys Enter
  wait_for "Insert Diskette B"
  keys Enter
}

# What the program said on standard error, its lines joined where the pane wrapped them.
said() { [[ $(tm capture-pane -p -J -t qr:0) == *"$1"* ]]; }
wait_said() { wait_until "said '$1'" said "$1"; }

# ending_within_a_second SIGNAL WHAT: the program ends of SIGNAL within a second
# of it (stretched on a slow build or machine; the print command would hang for
# 1000 s), with the terminal given back.
ending_within_a_second() {
  kill -s "$1" "$(cat pid)"
  WAIT_SECONDS=1 check_end $((128 + $(kill -l "$1"))) "$2"
}

# ---- A print command that never ends. ----
# Signalled while the program waits on the command's first second.
for sig in TERM HUP; do
  rm -f printpids
  start_watched 80 "$viewer" --printer "|$work/hang.sh" doc/SAMPLE
  viewer_prints
  wait_until "the print command started" child_started 1
  ending_within_a_second "$sig" "pagelamp, SIG$sig during a print that hangs"
  wait_said "is still running; it is left to finish"
done
rm -f printpids
start_watched 80 "$game" --printer "|$work/hang.sh"
game_prints
wait_until "the print command started" child_started 1
ending_within_a_second TERM "quillriddle, SIGTERM during a print that hangs"

# After its second the command counts as printing and the program goes on. The
# command is relative and the game moves to its play directory: it is found
# where it was typed, and its quoted words arrive whole.
rm -f printpids
start_watched 80 env XDG_DATA_HOME="$work/xdg" "$game" --play-dir \
  --printer "|./hang.sh \"two words\" 'x  \$HOME' a\\ b"
game_prints
wait_until "the print command started" child_started 1
type_text A
wait_for "UNUSED LETTERS ->    B C"
on_screen "Check Printer" && fail "the game asked about a printer that took the job"
printf '%s\n' "two words" "x  \$HOME" "a b" > want.args
cmp -s args want.args || fail "the command's words: $(cat args)"
ending_within_a_second HUP "quillriddle, SIGHUP after a print that hangs"
wait_said "is still running; it is left to finish"

# Pagelamp goes on too, and at its end leaves the command to run and says so;
# with --printer-wait it waits for it, and a printout lost then fails the run.
rm -f printpids
start_watched 80 "$viewer" --printer "|$work/hang.sh" doc/SAMPLE
viewer_prints
wait_for "F6-Print All"
keys Escape
check_end 0 "pagelamp leaving a print that hangs"
wait_said "is still running; it is left to finish"
kill -0 "$(head -n 1 printpids)" || fail "the print command did not outlive pagelamp"

rm -f printpids
start_watched 80 "$viewer" --printer-wait --printer "|$work/hang.sh" doc/SAMPLE
viewer_prints
wait_for "F6-Print All"
keys Escape
wait_said "waiting for 1 print command(s) to finish"
[ ! -e status ] || fail "pagelamp did not wait for the print command"
kill "$(head -n 1 printpids)"
check_end 1 "pagelamp waiting for a print command"
wait_said "hang.sh' ended by signal Terminated after the program went on; that printout is lost"

# ---- A print file that became a FIFO after the start: refused at once. ----
for sig in TERM HUP; do
  rm -f out.fifo
  start_watched 80 "$viewer" --printer "$work/out.fifo" doc/SAMPLE
  wait_for "F6-Print All"
  mkfifo out.fifo
  keys F6
  wait_for "Align paper in printer."
  keys Enter
  wait_for "Make sure printer is switched on."
  ending_within_a_second "$sig" "pagelamp, SIG$sig with a FIFO printer"
  wait_said "cannot print into '$work/out.fifo': not a regular file"
done

# ---- The game with a --record FIFO whose reader has stopped (the pipe is
# full) and a FIFO printer: the keys still play, the print is refused. ----
mkfifo keys.fifo
python3 -c 'import os, sys, time
r = os.open("keys.fifo", os.O_RDONLY | os.O_NONBLOCK)
w = os.open("keys.fifo", os.O_WRONLY | os.O_NONBLOCK)
try:
    while True:
        os.write(w, bytes(4096))
except BlockingIOError:
    pass
os.close(w)
open("stalled", "w").close()
time.sleep(int(sys.argv[1]))' "$(deadline 300)" &
staller=$!
at_exit "kill $staller 2>/dev/null || true"
wait_until "the record FIFO full" test -e stalled
for sig in TERM HUP; do
  rm -f out.fifo
  start_watched 80 "$game" --record keys.fifo --printer "$work/out.fifo"
  wait_for "╔"  # the title: past the start's check of the printer
  mkfifo out.fifo
  game_prints
  wait_for "Check Printer, Press a key. ESC=Cancel"
  ending_within_a_second "$sig" "quillriddle, SIG$sig with a stalled --record FIFO and a FIFO printer"
  wait_said "cannot print into '$work/out.fifo': not a regular file"
done
echo "printing never freezes: ok"
