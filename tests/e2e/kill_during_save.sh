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
echo "A FIRST PUZZLE" > first.txt

exact=0 trailing=0 seen_total=0 counted_total=0
# The games of a batch start together in windows of one session, so that their
# title screens (several seconds each) pass at the same time.
batch_size=20
win=
wpane() { local text; text=$(tm capture-pane -p -t "qr:$win" 2>/dev/null || true); printf '%s' "$text"; }
wkeys() { tm send-keys -t "qr:$win" "$@"; }
won_screen() { [[ $(wpane) == *"$1"* ]]; }
# Row 6 of compose mode holds the typed message line, its trailing blanks cut.
shows() { [[ $(wpane | sed -n 6p) == "$1" ]]; }
# The latest save seen to return: "Mn" alone on row 6.
look() {
    local line; line=$(wpane | sed -n 6p)
    [[ $line =~ ^M([0-9]+)$ ]] && ((BASH_REMATCH[1] > seen)) && seen=${BASH_REMATCH[1]}
    return 0
}

one_run() {  # in the run's directory, its game waiting at the title's prompt
    WAIT_SECONDS=30 wait_until "run $run: the title's prompt" won_screen "PRESS ANY KEY TO CONTINUE"
    wkeys Enter
    wait_until "run $run: compose mode" won_screen "ENTER MESSAGE OR CRYPTOGRAM"
    pid=$(cat pid)
    wkeys F4
    wait_until "run $run: the file id asked" won_screen "Enter Disk File ID:"
    wkeys PUZ Enter
    wait_until "run $run: the initials asked" won_screen "Enter your initials:"
    wkeys K Enter M0
    wait_until "run $run: the file open and M0 typed" shows M0
    # The kill comes 50 to 800 ms into the saves.
    delay=$(printf '0.%03d' $((50 + RANDOM % 750)))
    (sleep "$delay"; kill -KILL "$pid" 2>/dev/null || true) &
    killer=$!
    # Save n holds "M(n-1)" and the title Tn; "Mn" on row 6 of compose mode can only
    # be drawn after save n returned to compose mode, and after every save before it.
    # The keys go ten saves at a time, so that the game is saving most of the time.
    seen=0
    local first n batch
    for ((first = 1; ; first += 10)); do
        kill -0 "$pid" 2>/dev/null || break
        batch=()
        for ((n = first; n < first + 10; n++)); do batch+=(F5 F6 "T$n" Enter "M$n"); done
        wkeys "${batch[@]}"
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
    printf '%s\nkey F4\ntype PUZ\nkey Enter\ntype K\nkey Enter\nkey F8\ndump\n' "$leave_title" > open.script
    # A state directory of its own: each game of this test has one (the killed game
    # kept its puzzle in progress, which would come back before READ).
    XDG_STATE_HOME=$(mktemp -d "$work/state-XXXXXX") "$game" --headless open.script --dump open.dump > /dev/null ||
        fail "run $run: the game failed on the file"
    [[ $(sed -n 2p open.dump) == "first "* ]] || fail "run $run: READ did not give the first puzzle: $(head -3 open.dump)"
    seen_total=$((seen_total + seen))
    counted_total=$((counted_total + count - 2))
}

for ((start = 1; start <= runs; start += batch_size)); do
    last=$((start + batch_size - 1 < runs ? start + batch_size - 1 : runs))
    new_session 80 "sleep 600"
    for ((run = start; run <= last; run++)); do
        mkdir -p "r$run"
        "$tool" add "r$run/PUZ" --title first first.txt > /dev/null
        tm new-window -d -t qr -n "r$run" \
            "cd $(printf %q "$work/r$run"); export XDG_STATE_HOME=\$PWD/state; sh -c 'echo \$\$ > pid; exec \"\$0\"' $(printf %q "$game"); sleep 600"
    done
    for ((run = start; run <= last; run++)); do
        win=r$run
        cd "$work/r$run"
        one_run
        cd "$work"
        tm kill-window -t "qr:$win"
    done
done
echo "kill during SAVE: $runs runs, every file opened; count = length $exact, one cut record past the count $trailing;" \
     "$seen_total saves seen to return, all present; $counted_total saves counted in the files"
