#!/usr/bin/env bash
# PRINT through a real CUPS scheduler: a cupsd of our own runs from a temporary
# directory with a queue whose backend (ours) appends each job to a file; the
# real game in tmux prints with its default printer command, lp. A queue that
# rejects jobs makes lp fail: the game asks "Check Printer", and a key after the
# queue accepts again prints the whole puzzle as one job. Pagelamp prints its sample
# document the same way. Runs as root or not.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
require_tool cupsd lpadmin lp lpstat cupsaccept cupsreject tmux
make_work print-e2e
cupsd_pid=
at_exit '[ -z "$cupsd_pid" ] || { kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null; }'
fail_details() { echo "--- cupsd log"; tail -n 30 "$work/cups/log/error_log" 2>/dev/null || true; }
# The machine may be busy: each wait allows a minute.
WAIT_SECONDS=60

# One job per printout, however many lines it has: the printout just made is
# one more completed job, and no more.
completed() { [ "$(lpstat -W completed -o paper | wc -l)" -ge "$printouts" ]; }
one_more_job() {
  printouts=$((printouts + 1))
  wait_until "the job completed" completed
  local jobs
  jobs=$(lpstat -W completed -o paper | wc -l)
  [ "$jobs" -eq "$printouts" ] || fail "$jobs completed jobs after $printouts printouts"
}

# ---- The scheduler: everything under $work/cups, reached by its own socket. ----
c=$work/cups
mkdir -p "$c/spool/temp" "$c/log" "$c/cache" "$c/state" "$c/bin/backend"
for dir in /usr/lib/cups/*; do
  [ "$(basename "$dir")" = backend ] || ln -s "$dir" "$c/bin/"
done
# The backend: with no arguments it names its device; otherwise it appends the
# job (the file named by argument 6, or standard input) to the file of its URI.
# Mode 0700 keeps it running as whoever runs the scheduler, root included.
cat > "$c/bin/backend/paper" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct paper "Unknown" "Test paper"'; exit 0; fi
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >> "${DEVICE_URI#paper:}"
EOF
chmod 700 "$c/bin/backend/paper"
cat > "$c/cupsd.conf" <<EOF
Listen $c/cups.sock
Browsing Off
WebInterface No
LogLevel info
DefaultPolicy open
<Policy open>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow all
</Location>
EOF
cat > "$c/cups-files.conf" <<EOF
Printcap $c/printcap
ServerRoot $c
StateDir $c/state
CacheDir $c/cache
ServerBin $c/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
RequestRoot $c/spool
TempDir $c/spool/temp
AccessLog $c/log/access_log
ErrorLog $c/log/error_log
PageLog $c/log/page_log
EOF
cupsd -f -c "$c/cupsd.conf" -s "$c/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER=$c/cups.sock
unset PRINTER LPDEST
scheduler_up() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
wait_until "the scheduler answers" scheduler_up
paper=$work/paper
# A raw queue passes the bytes unchanged (lpadmin warns that raw queues are old).
lpadmin -p paper -E -v "paper:$paper" -m raw 2> "$work/lpadmin.err" ||
  fail "lpadmin could not add the queue: $(cat "$work/lpadmin.err")"
lpadmin -d paper || fail "lpadmin could not make the queue the default"

# ---- The game. ----
start() {  # binary, width
  new_session "$2" "cd '$work'; exec env CUPS_SERVER='$CUPS_SERVER' '$1'"
  pass_title
}
pad() { printf "%-${2}s" "$1"; }
# What the paper receives for a one-line message: four empty lines, two more, the
# line at full width, one line end, and one more where the line fills 80 columns.
expected() {  # line, width
  printf '\r\n\r\n\r\n\r\n\r\n\r\n%s\r\n' "$(pad "$1" "$2")"
  [ "$2" = 80 ] && printf '\r\n'
  return 0
}
paper_is() { [ -f "$paper" ] && cmp -s "$paper" "$work/want"; }

message="ZKK XRW OZW"
printouts=0
for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  rm -f "$paper"
  start "$bin" "$width"
  type_text "$message"
  wait_until "the message on screen" on_screen "$message"
  keys F5
  wait_until "solve mode" on_screen "CRYPTOGRAM"
  if [ "$width" = 80 ]; then
    # The queue refuses: lp fails, the game asks, and waits.
    cupsreject paper
    keys F9
    wait_until "the printer prompt" on_screen "Check Printer, Press a key. ESC=Cancel"
    [ ! -e "$paper" ] || fail "a refused job reached the paper"
    cupsaccept paper
    keys Space
    wait_until "the prompt cleared" off_screen "Check Printer"
  else
    keys F9
  fi
  expected "$message" "$width" > "$work/want"
  wait_until "the puzzle on paper ($width columns)" paper_is
  one_more_job
  keys F2
  wait_until "compose mode again" on_screen "ENTER MESSAGE OR CRYPTOGRAM"
  keys F2
done
# ---- Pagelamp: F6 prints the sample document through lp as one job. ----
# The queue refuses at first: lp fails when the job is handed over, pagelamp asks, and
# Enter after the queue accepts again hands the same job over.
mkdir -p "$work/doc"
cp "$build"/data/SAMPLE.* "$work/doc/"
rm -f "$paper"
new_session 80 "cd '$work'; exec env CUPS_SERVER='$CUPS_SERVER' '$build/viewer/pagelamp' doc/SAMPLE"
wait_until "the topic list" on_screen ">About this sample"
cupsreject paper
keys F6
wait_until "the preparation screen" on_screen "Align paper in printer."
keys Enter
wait_until "the disk prompt" on_screen "Insert Diskette B"
keys Enter
wait_until "the printer prompt" on_screen "Make sure printer is switched on."
[ ! -e "$paper" ] || fail "a refused job reached the paper"
cupsaccept paper
keys Enter
wait_until "the topic list again" on_screen ">About this sample"
python3 - "$work/doc/SAMPLE" > "$work/want" <<'PY'
import sys
text = b"".join(open(sys.argv[1] + ext, "rb").read()[:-1] for ext in (".DCA", ".DCB"))
margin = b" " * 20
sys.stdout.buffer.write(margin + b"".join(b"\n" + margin if c == 10 else b"" if c == 126 else bytes([c])
                                          for c in text) + b"\f")
PY
wait_until "the document on paper" paper_is
one_more_job
keys Escape
echo "printing through CUPS: ok"
