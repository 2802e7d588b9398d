#!/usr/bin/env bash
# place and link on the command line: the place set is where the game's next READ
# starts (and the listing says so), refusals are one line with status 2 and leave
# the file alone, place waits for the game's lock; a link's code started with
# --puzzle shows the very cryptogram that READ of that puzzle shows, in both games.
source "$(dirname "$0")/../lib/helpers.sh"
export LC_ALL=C  # dumps are code page 437 bytes
build=${1:?build directory}
tool=$build/puzzletool/quillriddle-puzzles
q80=$build/game/quillriddle
q40=$build/game/quillriddle40
make_work place-link
cd "$work"

run() {  # STATUS CMD...: the tool, with out and err kept
    local want=$1; shift
    local status=0
    "$tool" "$@" > out 2> err || status=$?
    [[ $status -eq $want ]] || fail "'$*' gave status $status, not $want; out: $(cat out); err: $(cat err)"
}

# The screen rows of the last dump of a headless run's dump file.
last_screen() { awk '/^screen /{n=0; delete rows; next} n<25 {rows[++n]=$0} END {for (i = 1; i <= n; i++) print rows[i]}' "$1"; }

# fresh CMD...: CMD with a state directory of its own. A game whose script ends in
# the middle of a puzzle keeps it, and the next game would bring it back first.
fresh() {
    local state
    state=$(mktemp -d "$work/state-XXXXXX")
    XDG_STATE_HOME=$state "$@"
}

# play GAME FILE INITIALS: the game without its title opens FILE for INITIALS and
# READs once; the last screen goes to standard output.
play_read() {
    printf 'key F4\ntype %s\nkey Enter\ntype %s\nkey Enter\nkey F8\n' "$2" "$3" > read.script
    fresh "$1" --no-title --headless read.script --dump read.dump > /dev/null 2>&1 || fail "$1 READ of $2 for $3 failed"
    last_screen read.dump
}
puzzle_number() { sed -n 's/.*PUZZLE  *->  *\([0-9]*\) .*/\1/p; s/^.*PUZZLE  *\([0-9]*\)  *of.*$/\1/p' | sed -n 1p; }
cipher_rows() { sed -n '5,15p'; }  # the message area: the board's cryptogram rows

printf 'A FIRST QUOTE TO SOLVE\n\nTHE SECOND ONE HERE\n\nA THIRD AND LAST ONE\n' > three.txt
run 0 add P.DAT --seed 4 three.txt

# place: the next READ gives puzzle N, for a known player and a new one.
run 0 place P.DAT abc 3
grep -q 'ABC gives puzzle 3' out || fail "place said: $(cat out)"
[[ $(play_read "$q80" P.DAT ABC | puzzle_number) == 3 ]] || fail "READ after place 3 is not puzzle 3"
run 0 place P.DAT Zq 1
# A READ puzzle the last game kept would come back at the next READ; place is the
# player's choice of that READ, and it ends the kept one (here place 2 stores the
# very place READ of puzzle 1 left, so only that tells the two apart).
printf 'key F4\ntype P.DAT\nkey Enter\ntype kpt\nkey Enter\n' > open.script
{ cat open.script; printf 'key F8\n'; } > left.script
"$q80" --no-title --headless left.script --dump /dev/null > /dev/null 2>&1 || fail "READ for KPT"
run 0 place P.DAT kpt 1
"$q80" --no-title --headless left.script --dump /dev/null > /dev/null 2>&1 || fail "READ for KPT again"
[[ -n $(ls "$XDG_STATE_HOME"/quillriddle/read-80-* 2>/dev/null) ]] || fail "the READ puzzle was not kept"
run 0 place P.DAT kpt 2
[[ -z $(ls "$XDG_STATE_HOME"/quillriddle/read-80-* 2>/dev/null) ]] || fail "place left the kept READ puzzle"
{ cat open.script; printf 'key F8\n'; } > read.script
"$q80" --no-title --headless read.script --dump read.dump > /dev/null 2>&1 || fail "READ after place for KPT"
[[ $(last_screen read.dump | puzzle_number) == 2 ]] || fail "READ after place 2 over a kept puzzle 1 is not puzzle 2"
[[ $(play_read "$q40" P.DAT zq | puzzle_number) == 1 ]] || fail "READ after place 1 is not puzzle 1"
run 0 list P.DAT
grep -Eq '^ABC +1$' out || fail "ABC read puzzle 3, so 1 comes next: $(cat out)"
grep -Eq '^ZQ +2$' out || fail "ZQ read puzzle 1, so 2 comes next: $(cat out)"

# A full table: export with 50 players, imported again.
"$tool" export P.DAT > p.txt
players=$(for k in $(seq 0 49); do printf 'player %d 2 P%02d\\n' "$k" "$k"; done)
sed -e "/^player /d" -e "s/^marker 26\$/marker 26\n${players%\\n}/" p.txt > full.txt
run 0 import FULL.DAT full.txt
run 0 place FULL.DAT p07 2   # a player the full table holds
printf 'not a puzzle file' > TEXT

# Refusals: one line on standard error, status 2 (1 for a file that cannot be
# used), and the file as it was.
refusals=(
    "2|P.DAT ABC 0|'0' is not a puzzle number"
    "2|P.DAT ABC 4|no puzzle 4: the file holds 3 puzzles"
    "2|P.DAT ABC x|'x' is not a puzzle number"
    "2|P.DAT ABC 99999999999|is not a puzzle number"
    "2|P.DAT ABCD 1|'ABCD' are not initials"
    "2|P.DAT $(printf 'A\tB') 1|are not initials"
    "2|P.DAT $(printf '\xc3\xa9') 1|are not initials"
    "2|FULL.DAT NEW 1|the player table is full (50 players)"
    "1|NOFILE ABC 1|NOFILE: cannot open it"
    "1|TEXT ABC 1|TEXT: not a puzzle file"
)
for case in "${refusals[@]}"; do
    IFS='|' read -r status args said <<< "$case"
    IFS=' ' read -ra words <<< "$args"
    for f in P.DAT FULL.DAT; do cp "$f" "$f.before"; done
    run "$status" place "${words[@]}"
    grep -qF -- "$said" err || fail "place $args said: $(cat err)"
    [[ $(wc -l < err) -eq 1 && ! -s out ]] || fail "place $args: not one line: $(cat err)"
    cmp -s P.DAT P.DAT.before && cmp -s FULL.DAT FULL.DAT.before || fail "place $args changed a file"
done
[[ ! -e NOFILE ]] || fail "place made a missing file"
run 2 place P.DAT ABC   # a command line it does not take
grep -q "Try 'quillriddle-puzzles place --help'" err || fail "place usage: $(cat err)"

# place under the game's lock: it waits for the holder, then sets the place.
python3 -c 'import fcntl, os, time
f = open("P.DAT", "r+b")
fcntl.lockf(f, fcntl.LOCK_EX)
open("held", "w").close()
while not os.path.exists("release"):
    time.sleep(0.05)' &
holder=$!
at_exit "kill $holder 2>/dev/null || true"
wait_until "the lock held" test -e held
cp P.DAT P.DAT.before
"$tool" place P.DAT LCK 2 > place.out 2> place.err &
placer=$!
at_exit "kill $placer 2>/dev/null || true"
wait_until "place saying it waits" grep -q 'P.DAT: in use by another program; waiting' place.err
cmp -s P.DAT P.DAT.before || fail "place wrote while the lock was held"
touch release
wait "$placer" || fail "place after the lock was released: $(cat place.err)"
wait "$holder" || true
"$tool" list P.DAT | has_match -E '^LCK +2$' || fail "place did not set LCK's place after the wait"

# link: the code, then a command line per game that shows the whole puzzle.
for n in 1 2 3; do
    run 0 link P.DAT "$n"
    code=$(sed -n 1p out)
    [[ $code =~ ^[A-Za-z0-9_-]+$ ]] || fail "link $n: no code: $(cat out)"
    [[ $(sed -n 2p out) == "quillriddle --puzzle $code" ]] || fail "link $n: $(cat out)"
    [[ $(sed -n 3p out) == "quillriddle40 --puzzle $code" ]] || fail "link $n: $(cat out)"
    for game in "$q80" "$q40"; do
        run 0 place P.DAT LNK "$n"
        read_rows=$(play_read "$game" P.DAT LNK | cipher_rows)
        : > empty.script
        fresh "$game" --puzzle "$code" --headless empty.script --dump link.dump > /dev/null 2>&1 ||
            fail "$(basename "$game") --puzzle of puzzle $n refused"
        link_rows=$(last_screen link.dump | cipher_rows)
        [[ -n ${read_rows//[[:space:]]/} && $read_rows == "$link_rows" ]] ||
            fail "$(basename "$game"), puzzle $n: the link shows
$link_rows
where READ shows
$read_rows"
    done
done

# A puzzle without a key travels as its cryptogram; an 80-column one only to quillriddle.
sed '0,/^keyed yes$/s//keyed no/' p.txt > keyless.txt
run 0 import KEYLESS.DAT keyless.txt
run 0 link KEYLESS.DAT 1
code=$(sed -n 1p out)
# The code's text: a check of eight hex digits, then the kind, "C" for a cryptogram.
[[ $(printf '%s' "${code:0:12}" | tr '_-' '/+' | base64 -d 2>/dev/null | cut -c9) == C ]] ||
    fail "a keyless puzzle's code is not a cryptogram's: $code"
run 0 place KEYLESS.DAT LNK 1
[[ $(play_read "$q80" KEYLESS.DAT LNK | cipher_rows) == "$(fresh "$q80" --puzzle "$code" --headless empty.script 2>/dev/null | last_screen /dev/stdin | cipher_rows)" ]] ||
    fail "a keyless puzzle's link shows another cryptogram than READ"
printf 'THIS LINE IS LONGER THAN FORTY COLUMNS OF THE SMALL GAME\n' > wide.txt
run 0 add WIDE.DAT --wide --seed 1 wide.txt
run 0 link WIDE.DAT 1
[[ $(wc -l < out) -eq 2 && $(sed -n 2p out) == "quillriddle --puzzle "* ]] || fail "a wide puzzle's link: $(cat out)"
status=0
"$q40" --puzzle "$(sed -n 1p out)" --headless empty.script > /dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "quillriddle40 took an 80-column link (status $status)"

for args in "P.DAT 0" "P.DAT 4" "P.DAT one"; do
    read -ra words <<< "$args"
    run 2 link "${words[@]}"
    [[ $(wc -l < err) -eq 1 && ! -s out ]] || fail "link $args: $(cat err)"
done
run 1 link TEXT 1
echo "place and link: ok"
