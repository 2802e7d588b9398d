#!/usr/bin/env bash
# The real game in a real terminal (tmux): type, read the screen back, leave with F2,
# and find the terminal settings as they were; then the same after signals that end it.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
make_work game-e2e

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  start_watched "$width" "$bin"
  pass_title
  type_text "hello world"
  wait_for "HELLO WORLD"
  line=$(row 6)
  [ "${line:0:11}" = "HELLO WORLD" ] || fail "row 6 is '$line'"
  keys F2
  check_end 0 "F2 in the $width-column Edition"
done

for sig in TERM HUP QUIT SEGV ABRT; do
  start_watched 80 "$build/game/quillriddle"
  # Ended while the title is still lighting up its logo.
  wait_for "╔"
  kill -s "$sig" "$(cat "$work/pid")"
  check_end "SIG$sig"
done
echo "game terminal end-to-end: ok"
