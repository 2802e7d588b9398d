#!/usr/bin/env bash
# The real game in a real terminal (tmux): past the title screen, type, read the screen
# back, leave with F2, and find the terminal settings as they were; then the same after
# signals that end it.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
make_work game-e2e

# The title screen ends with its sample solved and the prompt; a key goes on.
for edition in "quillriddle:80:A QUILL WRITES EACH LETTER AS ANOTHER ONE TO SOLVE" \
    "quillriddle40:40:QUICK WITS SOLVE A RIDDLE"; do
  IFS=: read -r game width sample <<<"$edition"
  start_watched "$width" "$build/game/$game"
  WAIT_SECONDS=30 wait_for "PRESS ANY KEY TO CONTINUE (F1 FOR DEMO)"
  on_screen "$sample" || fail "$width columns: the sample is not solved"
  pass_title
  type_text "hello world"
  wait_for "HELLO WORLD"
  line=$(row 6)
  [ "${line:0:11}" = "HELLO WORLD" ] || fail "row 6 is '$line'"
  keys F2
  check_end 0 "F2 in the $width-column Edition"
done

# A key typed while the title is still drawing waits for the prompt and is taken
# there: compose mode follows with nothing more typed, and the message is empty.
start_watched 40 "$build/game/quillriddle40"
wait_for "╔"
type_text "q"
WAIT_SECONDS=30 wait_for "ENTER MESSAGE OR CRYPTOGRAM"
[ -z "$(row 6 | tr -d ' ')" ] || fail "the key typed during the title reached the message: '$(row 6)'"
keys F2
check_end 0 "a key typed during the title"

for sig in TERM HUP QUIT SEGV ABRT; do
  start_watched 80 "$build/game/quillriddle"
  # Ended while the title is still lighting up its logo.
  wait_for "╔"
  kill -s "$sig" "$(cat "$work/pid")"
  check_end "SIG$sig"
done
echo "game terminal end-to-end: ok"
