#!/usr/bin/env bash
# The starter collection QUOTES as the build makes it: a second build of it gives
# the same bytes; both Editions open it and READ shows puzzle 1, encoded with its
# key, and ANSWER shows the plain text written in data/quotes.txt; export and
# import give back the identical file, also after a game has played in a copy.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
source_dir=${2:?source directory}
tool=$build/puzzletool/quillriddle-puzzles
quotes=$build/data/QUOTES
make_work quotes-e2e
cd "$work"

# Row R (1-25) of dump K (1-based) in FILE.
row() { awk -v k="$2" -v r="$3" '/^screen /{d++; n=0; next} d==k {n++; if (n==r) {print; exit}}' "$1"; }

[[ -f $quotes ]] || fail "the build made no $quotes"

# 1. The build step run again, into another file: byte for byte the same.
cmake -DTOOL="$tool" -DSOURCE="$source_dir/data/quotes.txt" -DOUTPUT="$work/QUOTES.again" \
    -P "$source_dir/puzzletool/make_quotes.cmake"
cmp "$quotes" QUOTES.again || fail "a second build of QUOTES differs from the first"

# 2. Puzzle 1 as the file holds it.
"$tool" export "$quotes" > quotes.txt
puzzle1() { awk -v f="$1" '/^puzzle /{p++} p==1 && $1==f {sub(/^[a-z]+ ?/, ""); print}' quotes.txt; }
title=$(puzzle1 title)
key=$(puzzle1 key)
mapfile -t lines < <(puzzle1 line)
[[ ${#lines[@]} -eq 4 && ${#key} -eq 26 && -n $title ]] || fail "export of puzzle 1: '$title' '$key' ${#lines[@]} lines"
count=$(grep -c '^puzzle ' quotes.txt)
[[ $count -ge 150 ]] || fail "QUOTES holds $count puzzles"

# Its plain text is a paragraph of the source, in capitals (the title line left out).
plain="${lines[*]}"
plain=$(echo "$plain" | sed 's/ *$//')
awk 'BEGIN{RS=""} {sub(/^[^\n]*\n/, ""); gsub(/[ \n]+/, " "); print toupper($0)}' \
    "$source_dir/data/quotes.txt" | has_match -xF "$plain" || fail "puzzle 1 is not a paragraph of the source: $plain"

# 3. Both Editions: F4 QUOTES, initials, F8 (READ), then F3 (ANSWER).
printf '%s\nkey F4\ntype quotes\nkey Enter\ntype new\nkey Enter\nkey F8\ndump\nkey F3\ndump\n' "$leave_title" > read.script
for game in quillriddle quillriddle40; do
    cp "$quotes" QUOTES
    "$build/game/$game" --headless read.script --dump "$game.dump" || fail "$game run"
    width=80; [[ $game == quillriddle40 ]] && width=40
    got=$(row "$game.dump" 1 1)
    [[ $got == "$title"* ]] || fail "$game: row 1 shows '$got', not the title '$title'"
    row "$game.dump" 1 20 | has_match -E "PUZZLE +(-> +)?1 +of +$count( |$)" || fail "$game: $(row "$game.dump" 1 20)"
    for i in 0 1 2 3; do
        plainRow=$(printf "%-${width}s" "${lines[$i]}")
        cipherRow=$(echo "$plainRow" | tr 'A-Z' "$key")
        r=$((6 + 3 * i))
        [[ $(row "$game.dump" 1 $r) == "$cipherRow" ]] || fail "$game row $r: '$(row "$game.dump" 1 $r)', expected '$cipherRow'"
        [[ $(row "$game.dump" 2 $((r - 1))) == "$plainRow" ]] || fail "$game answer row $((r - 1)): '$(row "$game.dump" 2 $((r - 1)))'"
    done
done

# 4. export then import: the identical file, for QUOTES as built and for the copy
#    the 40-column game has just played in (a player entry), then with its scores
#    cleared (statistics written as 00 00 80 00) by a second player.
"$tool" import QUOTES.imported quotes.txt
cmp "$quotes" QUOTES.imported || fail "import of the export of QUOTES differs"
cmp -s "$quotes" QUOTES && fail "the game's run left QUOTES unchanged: no player was entered"
"$tool" export QUOTES > played.txt
"$tool" import played.imported < played.txt
cmp QUOTES played.imported || fail "round trip of a played copy differs"
printf '%s\nkey F4\ntype quotes\nkey Enter\ntype zz\nkey Enter\nkey F8 F2\nkey Alt+F4\nkey F2\n' "$leave_title" > clear.script
"$build/game/quillriddle" --headless clear.script --dump /dev/null || fail "clearing run"
grep -q 'bytes:00008000' <("$tool" export QUOTES) || fail "clearing the scores wrote no cleared statistics"
"$tool" export QUOTES | "$tool" import cleared.imported
cmp QUOTES cleared.imported || fail "round trip after clearing the scores differs"
"$tool" check QUOTES > check.out || fail "check of the played copy: $(cat check.out)"
echo "quotes e2e: ok"
