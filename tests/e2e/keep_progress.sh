#!/usr/bin/env bash
# The puzzle in progress survives endings that are not the player's choice. In each
# Edition a real game in tmux ENCODEs a message, takes a hint and places letters;
# it is hung up (SIGHUP), and the next game shows, after its title, the same
# board, legend and clock. Solving on, it is killed (SIGKILL): the next game shows
# the board as it was, with the clock of at most a moment before. Headless, a
# script that ends without EXIT in the middle of a READ puzzle, then one that
# READs: the same puzzle with the same letters.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work keep-progress
cd "$work"
# Every game of this test shares one state directory: what one keeps, the next finds.
WATCHED_STATE=$XDG_STATE_HOME
notice="Puzzle kept as you left it"

# The clock's seconds as shown on row 23 (mm:ss at the end of the row's text).
clock() { row 23 | grep -oE '[0-9 ]?[0-9]:[0-9][0-9]' | tail -1 | awk -F: '{ print $1 * 60 + $2 }'; }
# Rows 1 to 22: frame, board, unused letters, legend, status.
board() { pane | sed -n '1,22p'; }
ended() { [ -s "$work/status" ]; }
clock_at_least() {
    local seconds
    seconds=$(clock)
    [ -n "$seconds" ] && [ "$seconds" -ge "$1" ]
}

# Whole seconds, rounded up, since a moment taken from $EPOCHREALTIME: how far a
# running clock can have moved meanwhile, however slow the machine.
seconds_since() {
    local now=${EPOCHREALTIME/./} then=${1/./}
    echo $(( (10#$now - 10#$then + 999999) / 1000000 ))
}

# A new game up to its title's prompt, then the key that leaves it; the clock
# comes back no earlier than that key.
next_game() {
    start_watched "$1" "$2"
    WAIT_SECONDS=30 wait_for "PRESS ANY KEY TO CONTINUE"
    keys Enter
    left_title=$EPOCHREALTIME
}

# The clock in the kept file: the last field but the cursor's two bytes.
kept_clock() {
    python3 -c 'import struct, sys; print(struct.unpack("<i", open(sys.argv[1], "rb").read()[-6:-2])[0])' "$1"
}
# clock_kept WHAT SHOWN KEPT BEHIND: the kept clock is the one shown, up to BEHIND
# seconds older (the last write before a SIGKILL) or as much newer as the clock
# ran between the look at the screen and the signal; the next game shows it, plus
# what it ran since its title was left. Each "ran" is a tick more than the seconds
# that passed, so that a loaded machine cannot fail it and an idle one holds it tight.
clock_kept() {
    [ "$3" -le $(($2 + 1 + signal_after)) ] && [ "$3" -ge $(($2 - $4)) ] ||
        fail "$1: the clock kept is $3 s, the screen showed $2 s, $signal_after s before the signal"
    local back ran
    back=$(clock)
    ran=$(seconds_since "$left_title")
    [ "$back" -ge "$3" ] && [ "$back" -le $(($3 + 1 + ran)) ] ||
        fail "$1: the clock came back at $back s, $3 s were kept, $ran s before"
}

# comes_back WIDTH GAME SIGNAL SECONDS: a new game shows the kept notice, the board
# as it was before the signal, and the clock as kept (within SECONDS of the screen's).
comes_back() {
  next_game "$1" "$2"
  wait_for "$notice"
  [ "$(board)" = "$before" ] || fail "$1: the board after $3 differs:
$(board)
--- was
$before"
  clock_kept "$1: $3" "$shown" "$kept_seconds" "$4"
}

for width in 80 40; do
    game=$build/game/quillriddle
    [ "$width" = 40 ] && game=$build/game/quillriddle40
    kept=$XDG_STATE_HOME/quillriddle/puzzle-$width

    start_watched "$width" "$game"
    pass_title
    type_text "MEET ME AT NOON"
    keys F3
    wait_for "UNUSED"
    keys F1
    keys Right
    type_text "Q"
    wait_until "$width: the clock at 2 s" clock_at_least 2
    before=$(board)
    looked=$EPOCHREALTIME
    shown=$(clock)
    kill -HUP "$(cat pid)"
    signal_after=$(seconds_since "$looked")
    check_end 129 "$width: SIGHUP in the middle of a puzzle"
    [ -s "$kept" ] || fail "$width: nothing kept after SIGHUP"
    kept_seconds=$(kept_clock "$kept")

    comes_back "$width" "$game" SIGHUP 0

    # Solving on, then killed outright: what was on disk a moment before comes back.
    keys Down
    type_text "Z"
    wait_until "$width: the clock at $((shown + 3)) s" clock_at_least $((shown + 3))
    # The clock rewrites the kept file every second: one written after this moment
    # holds the letters, and the clock as good as now.
    touch typed
    wait_until "$width: the letters on disk" test "$kept" -nt typed
    before=$(board)
    looked=$EPOCHREALTIME
    shown=$(clock)
    kill -KILL "$(cat pid)"
    signal_after=$(seconds_since "$looked")
    wait_until "$width: the game killed" ended
    [ "$(cat status)" = 137 ] || fail "$width: SIGKILL ended the game with status $(cat status)"
    kept_seconds=$(kept_clock "$kept")

    comes_back "$width" "$game" SIGKILL 2
    # The player's own QUIT ends it: the next game starts in compose mode.
    keys F2
    wait_for "ENTER MESSAGE OR CRYPTOGRAM"
    wait_until "$width: the kept puzzle gone after QUIT" test ! -e "$kept"
    keys F2
    check_end 0 "$width: EXIT"
done

# Headless: a script that ends in the middle of a READ puzzle, then one that READs.
cp "$build/data/QUOTES" .
open='key F4\ntype QUOTES\nkey Enter\ntype abc\nkey Enter\n'
printf "$leave_title\n${open}key F8\ntype ETA\nkey F1\nwait 4\n" > first
printf "$leave_title\n${open}key F8\n" > second
"$build/game/quillriddle" --headless first --dump first.dump > /dev/null || fail "the first headless run"
"$build/game/quillriddle" --headless second --dump second.dump > /dev/null || fail "the second headless run"
grep -q "$notice" second.dump || fail "headless: the READ puzzle did not come back"
[ "$(sed -n '2,23p' first.dump)" = "$(sed -n '2,23p' second.dump)" ] ||
    fail "headless: the board differs: $(sed -n '2,23p' second.dump)"
echo "keep progress end-to-end: ok"
