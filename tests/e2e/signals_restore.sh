#!/usr/bin/env bash
# Every signal whose default action ends the process, sent to the real game and
# the real viewer in a terminal (tmux): the terminal settings come back, the
# alternate screen is left, and the program dies of that very signal. SIGPIPE and
# SIGXFSZ are ignored instead: the program goes on and ends normally.
# Usage: signals_restore.sh BUILD_DIR [quillriddle|pagelamp]   (default: both)
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
only=${2:-}
make_work signals-e2e
cp "$build"/data/SAMPLE.* "$work/"

# program and arguments; the text its first screen shows; the key that ends it
# (the game is signalled on its title screen, which shows the logo at once)
programs=(
  "$build/game/quillriddle|╔|F2"
  "$build/viewer/pagelamp SAMPLE|F1-Help     F6-Print All      Esc-Menu|Escape"
)
ending=(HUP INT QUIT TERM USR1 USR2 ALRM VTALRM PROF XCPU IO PWR STKFLT SYS TRAP
        ABRT SEGV BUS FPE ILL RTMIN RTMIN+5 RTMAX)
ignored=(PIPE XFSZ)

start() {  # program and arguments (word-split), its first screen's text
  # shellcheck disable=SC2086
  start_watched 80 sh -c 'ulimit -c 0; exec "$@"' sh $1
  wait_for "$2"
  [ "$(alternate)" = 1 ] || fail "$1: not on the alternate screen"
}

ended() {  # expected exit status, what ended it
  check_end "$1" "$2"
  wait_until "$2: the alternate screen left" left_alternate
}

ran=()
for entry in "${programs[@]}"; do
  IFS='|' read -r command ready quit <<<"$entry"
  name=$(basename "${command%% *}")
  [ -z "$only" ] || [ "$name" = "$only" ] || continue
  ran+=("$name")
  for sig in "${ending[@]}"; do
    start "$command" "$ready"
    kill -s "$sig" "$(cat "$work/pid")"
    ended $((128 + $(kill -l "$sig"))) "$name, SIG$sig"
  done
  for sig in "${ignored[@]}"; do
    start "$command" "$ready"
    kill -s "$sig" "$(cat "$work/pid")"
    [ "$name" != quillriddle ] || pass_title
    keys "$quit"
    ended 0 "$name, SIG$sig then $quit"
  done
done
[ ${#ran[@]} -gt 0 ] || fail "no program named '$only'"
echo "signals e2e: ok (${ran[*]})"
