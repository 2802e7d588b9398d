#!/usr/bin/env bash
# --record with the real binaries: the keys played land in the file in the demo
# script's format, a second game appends to it, and a file that cannot be opened
# ends the game at once with status 2 and the file named.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
make_work record-e2e
cd "$work"

hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

for game in quillriddle quillriddle40; do
    bin=$build/game/$game
    rm -f keys.dat
    # F10 leaves the title screen, which records nothing; where the game starts in
    # compose mode it does nothing there, but is a key taken like any other.
    # Then typed letters (small ones as typed), Ins, Left, F5 and a solve letter.
    printf 'key F10\ntype Hi\nkey Ins Left F5\ntype x\n' > play
    "$bin" --headless play --record keys.dat > /dev/null
    want=48690052004b003f78
    if : | "$bin" --headless - | has_match "ENTER MESSAGE OR CRYPTOGRAM"; then want=0044$want; fi
    [ "$(hex keys.dat)" = "$want" ] || fail "$game recorded $(hex keys.dat), expected $want"

    # A second game appends to the same file.
    "$bin" --headless play --record keys.dat > /dev/null
    [ "$(hex keys.dat)" = "$want$want" ] || fail "$game did not append: $(hex keys.dat)"

    # A directory that does not exist: refused before anything is played.
    status=0
    "$bin" --headless play --record nowhere/keys.dat > out 2> err || status=$?
    [ "$status" = 1 ] || fail "$game: status $status for a record file it cannot open"
    grep -q "cannot write 'nowhere/keys.dat'" err || fail "$game: message was: $(cat err)"
    [ ! -s out ] || fail "$game played although its record file could not be opened"

    "$bin" --help | has_match -- "--record FILE" || fail "$game --help does not name --record"
done

# The viewer records nothing and says so.
status=0
"$build/viewer/pagelamp" --record x SAMPLE > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "pagelamp took --record (status $status)"
echo "record e2e: ok"
