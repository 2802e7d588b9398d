#!/usr/bin/env bash
# The player's place survives a game that is not left by EXIT. The real games in
# tmux read puzzles, then the 80-column game is hung up (kill -HUP) and the
# 40-column game's pane is closed: each file is then byte for byte what the same
# keys and EXIT leave, and the next game goes on after the last puzzle read. The
# 80-column game also reads the puzzles that quillriddle-puzzles adds while it has
# the file open, before it wraps to the first.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
q80=$build/game/quillriddle
q40=$build/game/quillriddle40
tool=$build/puzzletool/quillriddle-puzzles
make_work player-place
cd "$work"

printf 'FIRST ONE\n\nSECOND ONE\n\nTHIRD ONE\n' > three.txt
printf 'FOURTH ONE\n\nFIFTH ONE\n' > more.txt
add() { "$tool" add "$1" --title T --seed "$2" "$3" > /dev/null || fail "quillriddle-puzzles add $*"; }

open_puz() {  # FILE with PUZ and the initials $1
    keys F4
    wait_for "Enter Disk File ID:"
    type_text PUZ
    keys Enter
    wait_for "Enter your initials:"
    type_text "$1"
    keys Enter
    wait_until "the initials taken" initials_taken
}
initials_taken() { ! on_screen "Enter your initials:"; }
# READ, waiting for its PUZZLE line; then QUIT back to compose mode.
read_puzzle() {
    keys F8
    wait_for "$1"
    keys F2
    wait_until "compose mode again" compose_mode
}
compose_mode() { on_screen "ENTER MESSAGE OR CRYPTOGRAM" && ! on_screen "$puzzle_label"; }
gone() { [[ ! -e /proc/$1 ]] || [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) == Z ]]; }

# headless GAME DIR INITIALS KEYS...: the game in DIR opens PUZZLE, presses the keys
# and dumps the screen into DIR/dump.
headless() {
    local game=$1 dir=$2 initials=$3
    shift 3
    printf '%s\nkey F4\ntype PUZ\nkey Enter\ntype %s\nkey Enter\nkey %s\ndump\n' \
        "$leave_title" "$initials" "$*" > "$dir/script"
    (cd "$dir" && "$game" --headless script --dump dump > /dev/null) || fail "headless run in $dir"
}

# 1. 80 columns: two puzzles, two more added by the tool after the first READ, three
#    READs, then SIGHUP.
# The terminal games play PUZ in $work; the headless runs are in directories of their own.
puzzle_label="PUZZLE  ->"
mkdir ref80 next80 ref40 next40
add PUZ 1 <(head -3 three.txt)
cp PUZ ref80/PUZ
start_watched 80 "$q80"
pass_title
open_puz K8
read_puzzle "PUZZLE  ->   1   of  2"
add PUZ 2 more.txt
read_puzzle "PUZZLE  ->   2   of  4"
keys F8
wait_for "PUZZLE  ->   3   of  4"
kill -HUP "$(cat pid)"
check_end 129 "SIGHUP after three READs"
# The same keys and EXIT, with the tool's puzzles there from the start (the same seed
# makes the same records).
add ref80/PUZ 2 more.txt
headless "$q80" ref80 K8 F8 F2 F8 F2 F8 F2 F2
cmp PUZ ref80/PUZ || fail "80 columns: the file after SIGHUP differs from the file after EXIT"
mv PUZ next80/PUZ
headless "$q80" next80 K8 F8
grep -q "PUZZLE  ->   4   of  4" next80/dump || fail "80 columns: the next game did not go on at puzzle 4"

# 2. 40 columns: three puzzles, two READs, then the pane is closed.
puzzle_label="PUZZLE  "
add PUZ 3 three.txt
cp PUZ ref40/PUZ
start_watched 40 "$q40"
pass_title
open_puz K4
read_puzzle "PUZZLE  1  of  3"
keys F8
wait_for "PUZZLE  2  of  3"
pid=$(cat pid)
tm kill-pane -t qr:0
wait_until "the game ended with its pane" gone "$pid"
headless "$q40" ref40 K4 F8 F2 F8 F2 F2
cmp PUZ ref40/PUZ || fail "40 columns: the file after closing the pane differs from the file after EXIT"
mv PUZ next40/PUZ
headless "$q40" next40 K4 F8
grep -q "PUZZLE  3  of  3" next40/dump || fail "40 columns: the next game did not go on at puzzle 3"
echo "player place end-to-end: ok"
