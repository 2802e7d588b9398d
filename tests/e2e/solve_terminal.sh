#!/usr/bin/env bash
# Solve mode of the real game in a real terminal (tmux), both Editions: a typed
# cryptogram solved over, Alt+letter and a letter filling every cell, the clock
# running on its own, QUIT; and an empty message that ENCODE reports solved at once.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work solve-e2e

# clock_at_least SECONDS: the solve clock ("TIME ... m:ss") shows at least that.
clock_at_least() {
  [[ $(pane) =~ TIME[^0-9]*([0-9]+):([0-9][0-9]) ]] &&
    ((BASH_REMATCH[1] * 60 + 10#${BASH_REMATCH[2]} >= $1))
}

for edition in quillriddle:80 quillriddle40:40; do
  bin="$build/game/${edition%%:*}"
  width=${edition##*:}
  new_session "$width" "cd '$work'; exec '$bin'"
  pass_title

  type_text "TEN TINY TOTS"
  wait_for "TEN TINY TOTS"
  keys F5
  wait_for "SOLUTION OVER CRYPTOGRAM"
  [ "$(row 6 | cut -c1-13)" = "TEN TINY TOTS" ] || fail "row 6 is '$(row 6)'"
  # Alt+T puts the cursor over the first T; E fills all four T cells.
  keys M-t
  type_text "e"
  wait_for "E   E    E E"
  [ "$(row 5 | cut -c1-12)" = "E   E    E E" ] || fail "row 5 is '$(row 5)'"
  # The clock runs with no key: two seconds and on (a loaded machine may look later).
  wait_until "the clock at 0:02 or later" clock_at_least 2
  keys F2
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  [ -z "$(row 6 | tr -d ' ')" ] || fail "QUIT kept the message: '$(row 6)'"

  # Nothing to solve: reported at once.
  keys F3
  wait_for "SOLVED WITH NO HINTS"
  keys F2
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  keys F2
done
echo "solve terminal end-to-end: ok"
