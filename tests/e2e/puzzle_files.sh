#!/usr/bin/env bash
# Puzzle files across the two Editions, with the real binaries on the headless host:
# a file written by the 80-column game opens in the 40-column game and back, byte
# for byte in one format; and a header that cannot be written ends the game with
# status 1 and the failure named on standard error.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
q80=$build/game/quillriddle
q40=$build/game/quillriddle40
make_work files-e2e
cd "$work"

# Row R (1-25) of dump K (1-based) in FILE.
row() { awk -v k="$2" -v r="$3" '/^screen /{d++; n=0; next} d==k {n++; if (n==r) {print; exit}}' "$1"; }
expect_row() {  # FILE K R TEXT: the row starts with TEXT
    local got; got=$(row "$1" "$2" "$3")
    [[ "$got" == "$4"* ]] || fail "dump $2 row $3: expected '$4', got '$got'"
}
# COUNT bytes of FILE from OFFSET, as hex.
bytes() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -d ' \n'; }
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }

wide="WIDE LINE THAT GOES PAST FORTY COLUMNS HERE AND ON TO SIXTY"

# 1. The 80-column game makes the file and saves an encoded and a typed puzzle.
cat > s80 <<SCRIPT
$leave_title
key F4
type cross
key Enter
type y
key Enter
type e80
key Enter
type HELLO FROM EIGHTY
key F3 F6
type EIGHTY
key Enter
type $wide
key F5 F6
type WIDE
key Enter
key F2
SCRIPT
"$q80" --headless s80 --dump d80 || fail "80-column run"
[[ -f CROSS ]] || fail "no file CROSS"
[[ $(stat -c %s CROSS) -eq $((3 * 395)) ]] || fail "size after two saves: $(stat -c %s CROSS)"
[[ $(bytes CROSS 0 3) == 1a0300 ]] || fail "header start $(bytes CROSS 0 3)"
[[ $(bytes CROSS $((395 + 358)) 2) == ffff ]] || fail "encoded puzzle not marked keyed"

# 2. The 40-column game reads both: the encoded one answers with its plain text,
#    the wide one shows its first 40 characters. Then it saves one of its own.
cat > s40 <<SCRIPT
$leave_title
key F4
type cross
key Enter
type e40
key Enter
key F8
dump
key F3
dump
key F8
dump
key F2
type FORTY SAYS HI
key F5 F6
type FORTY
key Enter
key F2
SCRIPT
"$q40" --headless s40 --dump d40 || fail "40-column run"
expect_row d40 1 1 "EIGHTY"
expect_row d40 1 20 "ANSWER F3  F4      ║ PUZZLE  1  of  2"
expect_row d40 2 5 "HELLO FROM EIGHTY"
expect_row d40 3 1 "WIDE"
expect_row d40 3 6 "${wide:0:40}"
[[ $(stat -c %s CROSS) -eq $((4 * 395)) ]] || fail "size after the 40-column save"
# Stored 80 wide: its 40 characters and 40 blanks.
line=$(printf '%-80s' "FORTY SAYS HI")
[[ $(bytes CROSS $((3 * 395)) 80) == $(hex "$line") ]] || fail "40-column line not stored 80 wide"

# 3. Back in the 80-column game: the third puzzle is the 40-column one, blank on the right.
cat > s80b <<SCRIPT
$leave_title
key F4
type cross
key Enter
type e80
key Enter
key F8 F2 F8 F2 F8
dump
key F2 F2
SCRIPT
"$q80" --headless s80b --dump d80b || fail "second 80-column run"
expect_row d80b 1 1 "FORTY"
expect_row d80b 1 6 "$(printf '%-80s' "FORTY SAYS HI")"
# Each player's progress is in the header: e80 at record 4, e40 at record 3.
[[ $(bytes CROSS 3 10) == $(hex "E80")0400$(hex "E40")0300 ]] || fail "player table $(bytes CROSS 3 10)"

# 4. A header that cannot be written: the file size limit lets nothing be
#    written (SIGXFSZ ignored, so the write fails as a full disk does). Standard
#    error goes through a pipe, which the limit does not cover.
cat > limited <<'SH'
#!/bin/sh
ulimit -f 0
trap '' XFSZ
exec "$@"
SH
chmod +x limited
printf '%s\nkey F4\ntype full\nkey Enter\ntype y\nkey Enter\n' "$leave_title" > sfull
status=0
{ ./limited "$q80" --headless sfull 2>&1 >/dev/null | cat > err; } || status=$?
[[ $status -eq 1 ]] || fail "exit status $status after a failed header write"
grep -q "Disk Full" err || fail "standard error does not name the failure: $(cat err)"
rm -f FULL

# 5. The same in a real terminal (tmux): the terminal is given back before the message.
# Standard error through a FIFO, read by cat from outside the limit.
mkfifo errpipe
cat errpipe > tty-err &
err_reader=$!
start_watched 80 sh -c 'exec ./limited "$0" 2> errpipe' "$q80"
pass_title
keys F4
wait_for "Enter Disk File ID:"
type_text full
keys Enter
wait_for "Start a new file? (Y/N)"
keys y Enter
check_end 1 "a failed header write in a terminal"
wait "$err_reader"
tty_err=$(cat tty-err 2>/dev/null || true)
grep -q "Disk Full" <<<"$tty_err" || fail "terminal run: standard error says '$tty_err'"
wait_until "the alternate screen left" left_alternate
echo "puzzle files e2e: ok"
