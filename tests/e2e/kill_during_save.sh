#!/usr/bin/env bash
# SIGKILL at a random moment of a run of SAVEs in a real terminal (tmux), RUNS times
# (default 20). After each kill the file must open in the game, its record count must
# match its length (at most one record past the count: a SAVE cut between its record
# and its header, which the next SAVE writes over), and every SAVE whose return was
# seen on the screen must be in it.
# Usage: kill_during_save.sh BUILD_DIR [RUNS]; prints a summary line of figures.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-20}
game=$build/game/quillriddle
tool=$build/puzzletool/quillriddle-puzzles
make_work kill-save
cd "$work"

exact=0 trailing=0 seen_total=0 counted_total=0
echo "A FIRST PUZZLE" > first.txt
# Past a title screen, if there is one.
past_title() {
    on_screen "ENTER MESSAGE OR CRYPTOGRAM" && return 0
    on_screen "PRESS ANY KEY" && keys Space
    return 1
}
# Row 6 of compose mode holds the typed message line, its trailing blanks cut.
shows() { [[ $(pane_row 6) == "$1" ]]; }
# The latest save seen to return: "Mn" alone on row 6.
look() {
    local line; line=$(pane_row 6)
    [[ $line =~ ^M([0-9]+)$ ]] && ((BASH_REMATCH[1] > seen)) && seen=${BASH_REMATCH[1]}
    return 0
}
# Row R of the pane, read whole first (pipefail and an early-closing reader disagree).
pane_row() { local text; text=$(pane); sed -n "${1}p" <<<"$text"; }

for run in $(seq 1 "$runs"); do
    rm -f PUZ
    "$tool" add PUZ --title first first.txt > /dev/null
    start_watched 80 "$game"
    wait_until "compose mode" past_title
    pid=$(cat pid)
    keys F4
    type_text PUZ
    keys Enter
    type_text K
    keys Enter
    type_text M0
    wait_until "the file open and M0 typed" shows M0
    # The kill comes 50 to 800 ms into the saves.
    delay=$(printf '0.%03d' $((50 + RANDOM % 750)))
    (sleep "$delay"; kill -KILL "$pid" 2>/dev/null || true) &
    killer=$!
    # Save n holds "M(n-1)" and the title Tn; "Mn" on row 6 of compose mode can only
    # be drawn after save n returned to compose mode, and after every save before it.
    # The keys go ten saves at a time, so that the game is saving most of the time.
    seen=0
    for ((first = 1; ; first += 10)); do
        kill -0 "$pid" 2>/dev/null || break
        batch=()
        for ((n = first; n < first + 10; n++)); do batch+=(F5 F6 "T$n" Enter "M$n"); done
        keys "${batch[@]}"
        while kill -0 "$pid" 2>/dev/null; do
            look
            ((seen >= first + 9)) && break
            sleep 0.01
        done
    done
    wait "$killer"
    look  # the picture stays up after the kill
    length=$(stat -c %s PUZ)
    count=$(od -An -tu2 -j1 -N2 PUZ | tr -d ' ')
    if ((length == count * 395)); then exact=$((exact + 1))
    elif ((length == (count + 1) * 395)); then trailing=$((trailing + 1))
    else fail "run $run: record count $count against a length of $length bytes"
    fi
    "$tool" export PUZ > puz.txt || fail "run $run: the file cannot be read"
    for ((n = 1; n <= seen; n++)); do
        grep -qx "title T$n" puz.txt || fail "run $run: save $n was seen to return but is not in the file"
    done
    # The game opens it, and READ gives its first puzzle.
    printf 'key F4\ntype PUZ\nkey Enter\ntype K\nkey Enter\nkey F8\ndump\n' > open.script
    "$game" --headless open.script --dump open.dump > /dev/null || fail "run $run: the game failed on the file"
    [[ $(sed -n 2p open.dump) == "first "* ]] || fail "run $run: READ did not give the first puzzle: $(head -3 open.dump)"
    seen_total=$((seen_total + seen))
    counted_total=$((counted_total + count - 2))
done
echo "kill during SAVE: $runs runs, every file opened; count = length $exact, one cut record past the count $trailing;" \
     "$seen_total saves seen to return, all present; $counted_total saves counted in the files"
