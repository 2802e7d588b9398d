#!/usr/bin/env bash
# Both games and Pagelamp under the terminal entries users have: a terminal that
# cannot place its cursor (dumb) is refused at start in one line naming it, status 1,
# with nothing drawn; the others are drawn on, and take the alternate screen only
# where their entry has one (`smcup`; the Linux console's kind keeps it for a
# multiplexer that says linux), and give the terminal back. The bytes they write
# are the entry's own (as tput gives them): its cursor hiding, attributes, erases
# and alternate screen where it has them, nothing it lacks, and no padding.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
require_tool infocmp tput
make_work terminal-entries
cd "$work"
mkdir doc
cp "$build"/data/SAMPLE.* doc/

# run_as TERM PROGRAM ARGS...: the program with TERM set, its output copied to
# $work/bytes from its first byte: it starts only once the copying has.
run_as() {
  local term=$1
  shift
  rm -f "$work/bytes"
  start_watched 80 sh -c 'read go; exec env TERM="$0" "$@"' "$term" "$@"
  tm pipe-pane -o -t qr:0 "cat >> $(printf %q "$work/bytes")"
  keys Enter
}
_bytes_have() { grep -qF "$1" "$work/bytes" 2>/dev/null; }
_bytes_match() { grep -qaE "$1" "$work/bytes" 2>/dev/null; }
# cap TERM NAME: the capability as the entry gives it (empty where it has none).
cap() { tput -T "$1" "$2" 2>/dev/null || true; }

# check_entry_bytes NAME TERM: what was written against the entry's capabilities.
check_entry_bytes() {
  local name=$1 term=$2 c bytes colours
  for c in civis cnorm sgr0 smcup rmcup ed; do
    bytes=$(cap "$term" "$c")
    [ -z "$bytes" ] || _bytes_have "$bytes" || fail "$name under $term: its $c ($(printf %q "$bytes")) never sent"
  done
  [ -n "$(cap "$term" civis)" ] || ! _bytes_have $'\033[?25l' || fail "$name under $term: the cursor hidden, which its entry cannot"
  [ -n "$(cap "$term" ech)" ] || ! _bytes_match $'\033\\[[0-9]*X' || fail "$name under $term: cells erased by a count, which its entry cannot"
  [ -n "$(cap "$term" hpa)" ] || ! _bytes_match $'\033\\[[0-9]*G' || fail "$name under $term: a move to a column, which its entry lacks"
  ! _bytes_have '$<' || fail "$name under $term: padding written as text"
  colours=$(tput -T "$term" colors 2>/dev/null || echo -1)
  if [ "$colours" -gt 0 ] && [ "$colours" -lt 16 ]; then
    ! grep -oaE $'\033\\[[0-9;]*m' "$work/bytes" | has_match -E '(\[|;)(9[0-7]|10[0-7])(;|m)' ||
      fail "$name under $term: a bright colour its $colours colours do not have"
  fi
}

programs=(
  "quillriddle|$build/game/quillriddle"
  "quillriddle40|$build/game/quillriddle40"
  "pagelamp|$build/viewer/pagelamp doc/sample.con"
)
for entry in "${programs[@]}"; do
  name=${entry%%|*}
  read -r -a command <<<"${entry#*|}"

  run_as dumb "${command[@]}"
  check_end 1 "$name under dumb"
  wait_for "$name: TERM=dumb names a terminal without cursor addressing"
  ! _bytes_have $'\033' || fail "$name under dumb: escape sequences written: $(cat -v "$work/bytes")"

  for term in vt100 linux screen-256color xterm-256color; do
    run_as "$term" "${command[@]}"
    # Some of the program's own picture, then it is ended as a closed terminal ends it.
    wait_until "$name under $term: a cursor placed" _bytes_have $'\033[r'
    wait_file "$work/pid"
    signal_to_end HUP "$(cat "$work/pid")" >/dev/null
    check_end "$name under $term"
    # The copy lags the program, so the test waits for the leave bytes' last part
    # (the main screen, or the picture cleared on the one screen): all are there then.
    if infocmp -1 "$term" | has_match '^[[:space:]]smcup=' || [ "$term" = linux ]; then
      wait_until "$name under $term: the alternate screen left" _bytes_have $'\033[?1049l'
      _bytes_have $'\033[?1049h' || fail "$name under $term: no alternate screen, which its entry has"
    else
      # Cleared right after Alt is given back: a frame may clear the screen too.
      wait_until "$name under $term: the picture cleared on its one screen" _bytes_have $'\033[?1036l'"$(cap "$term" home)$(cap "$term" ed)"
      ! _bytes_have $'\033[?1049' || fail "$name under $term: an alternate screen its entry does not have"
    fi
    check_entry_bytes "$name" "$term"
  done
done
echo "terminal entries: ok"
