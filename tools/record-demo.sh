#!/usr/bin/env bash
# Records the shipped demo scripts by playing the real game in tmux with --record:
#   tools/record-demo.sh [BUILD_DIR]      (default: build; builds both games first)
# writes data/DEMO.DAT (80 columns) and data/DEMO40.DAT (40 columns).
#
# Each script composes a message with insert, delete and word moves, encodes it,
# solves it by typing the plain letters under the cursor (so it solves whatever
# key ENCODE draws at playback), places a wrong letter and corrects it, takes a
# hint and completes the puzzle; then a second round ends with ANSWER. Every round
# ends back in compose mode, where the script starts again. The game is killed at
# the end rather than left with F2, which the script would then hold.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || { cmake -S "$root" -B "$root/build" >/dev/null; build=$root/build; }
cmake --build "$build" -j4 --target quillriddle quillriddle40 >/dev/null

source "$root/tests/lib/helpers.sh"
make_work record-demo
cd "$work"
WAIT_SECONDS=5

# One key at a time, each taken before the next is sent: the recording holds the
# keys in the order played, and the screen can be checked on the way.
press() { for k in "$@"; do keys "$k"; sleep 0.08; done; }
typed() { local i; for ((i = 0; i < ${#1}; i++)); do type_text "${1:i:1}"; sleep 0.08; done; }
wait_gone() { wait_until "'$1' gone" eval "! on_screen '$1'"; }

record() {  # WIDTH GAME SCRIPT
    local width=$1 game=$2 script=$3
    rm -f "$script"
    start_watched "$width" "$build/game/$game" --record "$work/$script"
    # The title screen is left with a key that is not recorded.
    pass_title

    # Round one: a typo at the end taken back with Del, a letter let out put in
    # with Ins, and the word moves.
    typed 'PRACTICE MAKE PERFECTT'
    press Left DC BTab Left IC
    typed 'S'
    press IC C-Left C-Right Tab End
    wait_until "the message mended" eval "[[ \$(row 6) == 'PRACTICE MAKES PERFECT' ]]"
    press F3
    wait_for 'SOLUTION OVER CRYPTOGRAM'
    # The cursor starts over P. X over C is wrong: taken back at once. The hint
    # shows I; F completes the puzzle.
    typed 'PRAX'
    press Left
    typed 'CT'
    press F1
    typed 'CE'
    press Right
    typed 'MAKES'
    press Right
    typed 'PERF'
    wait_for 'SOLVED WITH 1 HINT'
    press C-a F2
    wait_for 'ENTER MESSAGE'

    # Round two: a few letters, then ANSWER.
    typed 'SEE YOU'
    press Enter
    typed 'NEXT TIME'
    press F3
    wait_for 'SOLUTION OVER CRYPTOGRAM'
    typed 'SEE'
    press F3
    wait_for 'WHY NOT TRY ANOTHER ONE'
    press C-a F2
    wait_for 'ENTER MESSAGE'
    sleep 0.3

    kill "$(cat "$work/pid")"
    wait_until "$game ended" test -s "$work/status"
    cp "$script" "$root/data/$script"
    echo "data/$script: $(stat -c %s "$script") bytes"
}

record 80 quillriddle DEMO.DAT
record 40 quillriddle40 DEMO40.DAT
