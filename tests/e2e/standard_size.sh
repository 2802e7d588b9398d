#!/usr/bin/env bash
# The usual terminal of 80 x 24: the command of each installed menu entry plays its
# game whole there (40 x 24 for the 40-column Edition), row 25's messages on the
# terminal's last row; Pagelamp pages by 24 rows and follows the terminal's size.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work standard-size
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir "$work/home"
session_rows=24

# What a menu entry runs: its Exec line, the installed programs first on PATH and a
# home of our own for the play directory.
start_entry() {
  local width=$1 entry=$prefix/share/applications/$2 exec
  exec=$(sed -n 's/^Exec=//p' "$entry")
  [ -n "$exec" ] || fail "$entry has no Exec line"
  new_session "$width" "cd $(printf %q "$work"); unset XDG_DATA_HOME; HOME=$(printf %q "$work/home") PATH=$(printf %q "$prefix/bin"):\$PATH $exec; echo \$? > status; $(linger)"
}
pane_rows() { pane | wc -l; }
no_notice() { ! on_screen "Please enlarge" || fail "$1: the terminal was found too small"; }

for entry in "quillriddle.desktop:80:ENCODE ->  F3" "quillriddle40.desktop:40:ENCODE F3"; do
  IFS=: read -r desktop width legend <<<"$entry"
  rm -f "$work/status"
  start_entry "$width" "$desktop"
  pass_title
  no_notice "$desktop"
  [ "$(pane_rows)" -eq 24 ] || fail "$desktop: the pane has $(pane_rows) rows"
  wait_until "$desktop: the legend shown" on_screen "$legend"
  # A puzzle file of the play directory, for the prompts of row 25 on the last row.
  keys F4
  wait_row 24 "Enter Disk File ID:"
  type_text "QUOTES"
  keys Enter
  wait_row 24 "Enter your initials:"
  type_text "QR"
  keys Enter
  wait_until "the file's status" on_screen "QUOTES"
  type_text "hello world"
  wait_row 6 "HELLO WORLD"
  keys F3
  wait_for "SOLUTION OVER CRYPTOGRAM"
  # The cursor stands on the first cipher letter: an H goes over it and every other.
  type_text "h"
  wait_row 5 "H"
  keys F6
  wait_row 24 "Title?"
  type_text "Greeting"
  keys Enter
  wait_for "ENTER MESSAGE OR CRYPTOGRAM"
  no_notice "$desktop"
  keys F2
  wait_file "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "$desktop: exit status $(cat "$work/status")"
done
# The puzzle saved above is in the play directory's file, titled as typed.
list=$("$prefix/bin/quillriddle-puzzles" list "$work/home/.local/share/quillriddle/QUOTES") || fail "the puzzle file cannot be listed"
[[ $list == *Greeting* ]] || fail "the saved puzzle is not in the file: $list"

# Pagelamp in 80 x 24: pages of 22 rows, the message and legend rows below them.
# Narrowed, it takes the 40-column layout; widened again, the 80-column one; given
# 25 rows, the 25-row pages.
cp "$build"/data/SAMPLE.* "$work/"
start_watched 80 "$prefix/bin/pagelamp" SAMPLE
wait_row 24 "                    F1-Help     F6-Print All      Esc-Menu"
wait_row 22 "                    Use ↓ or ↑ to select; press Enter"
keys Enter
wait_row 24 "                    F1-Help    Use ↓,↑,◄-,-►    Esc-Topics"
first=$(row 1)
keys PgDn
wait_until "a new page" eval '[ "$(row 1)" != "$first" ]'
keys PgUp
wait_until "the first page again" eval '[ "$(row 1)" = "$first" ]'
tm resize-window -t qr:0 -x 60 -y 24
wait_row 24 " F1-Help    Use ↓,↑,◄-,-►    Esc-Topics"
no_notice "pagelamp at 60 columns"
tm resize-window -t qr:0 -x 80 -y 25
wait_row 25 "                    F1-Help    Use ↓,↑,◄-,-►    Esc-Topics"
[ "$(row 1)" = "$first" ] || fail "the page moved as the terminal grew: '$(row 1)'"
keys Escape
wait_row 25 "                    F1-Help     F6-Print All      Esc-Menu"
keys Escape
check_end 0 "pagelamp"
echo "standard terminal sizes: ok"
