#!/usr/bin/env bash
# The exit status after printing, one rule in a terminal and headless: a printout
# that never printed (refused, then given up with Esc; or a headless run's
# printouts that its print file would not take) makes the status 1 and is named
# on standard error; a printout printed leaves it 0. The same keys in each host:
# PRINT in solve mode, Esc at "Check Printer" when the printer refused, EXIT.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
game=$build/game/quillriddle
make_work print-status
fail_details() { echo "--- exit status: $(cat "$work/status" 2>/dev/null)"; pane; }
cd "$work"

never="printout 1 never printed: it was given up after the printer refused it"
# host;printer (offline: the headless printer refuses);refused;status;standard error
cases=(
  "terminal;|false;yes;1;$never"
  "terminal;/dev/full;yes;1;$never"
  "terminal;out.prn;no;0;"
  "headless;offline;yes;1;$never"
  "headless;/dev/full;no;1;the printout of this run never printed: cannot print into '/dev/full': No space left on device"
  "headless;out.prn;no;0;"
)
said() { [[ $(tm capture-pane -p -J -t qr:0) == *"$1"* ]]; }
row25_blank() { [ -z "$(row 25 | tr -d ' ')" ]; }

for c in "${cases[@]}"; do
  IFS=';' read -r host printer refused want text <<<"$c"
  what="$host, --printer $printer"
  rm -f out.prn
  if [ "$host" = terminal ]; then
    start_watched 80 "$game" --printer "$printer"
    pass_title
    type_text "ZKK XRW"
    keys F5
    wait_for "UNUSED LETTERS ->  A B C"
    keys F9
    if [ "$refused" = yes ]; then
      wait_for "Check Printer, Press a key. ESC=Cancel"
      keys Escape
      wait_until "$what: the prompt gone" row25_blank
    fi
    keys F2
    wait_for "ENTER MESSAGE OR CRYPTOGRAM"
    keys F2
    check_end "$want" "$what"
    if [ -n "$text" ]; then
      wait_until "$what: said '$text'" said "quillriddle: $text"
    else
      said "never printed" && fail "$what: a printout named as never printed"
    fi
  else
    args=(--printer "$printer")
    offline=
    [ "$printer" = offline ] && { args=(); offline="printer offline"; }
    esc=
    [ "$refused" = yes ] && esc="key Esc"
    printf '%s\n' "$leave_title" "type ZKK XRW" "key F5" "$offline" "key F9" "$esc" "key F2" "key F2" > keys.txt
    status=0
    "$game" --headless keys.txt --dump /dev/null "${args[@]}" > /dev/null 2> err || status=$?
    [ "$status" = "$want" ] || fail "$what: status $status, expected $want: $(cat err)"
    if [ -n "$text" ]; then
      [ "$(cat err)" = "quillriddle: $text" ] || fail "$what: said $(cat err)"
    else
      [ ! -s err ] || fail "$what: said $(cat err)"
    fi
  fi
  if [ "$printer" = out.prn ]; then grep -q "ZKK XRW" out.prn || fail "$what: nothing printed"; fi
done
echo "print status: ok"
