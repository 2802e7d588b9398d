#!/usr/bin/env bash
# add while a game saves into the same file: both take the game's lock, so every
# puzzle either of them appended is in the file exactly once, counted by the header.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
tool=$build/puzzletool/quillriddle-puzzles
game=$build/game/quillriddle
make_work add-save
cd "$work"

# The tool adds in runs of many puzzles, so that a run spans several of the game's saves.
saves=300 runs=20 per_run=40 adds=$((20 * 40))
printf 'A puzzle the tool adds while a game saves.\n' > one.txt
"$tool" add SHARED.DAT --title first one.txt > /dev/null
for r in $(seq 1 $runs); do
    for i in $(seq 1 $per_run); do printf 'T%d\nPuzzle number %d of run %d.\n\n' $(((r - 1) * per_run + i)) "$i" "$r"; done > "run$r.txt"
done

{
    printf '%s\nkey F4\ntype shared.dat\nkey Enter\ntype gam\nkey Enter\n' "$leave_title"
    for i in $(seq 1 $saves); do printf 'type SAVED BY THE GAME\nkey F5 F6\ntype G%d\nkey Enter\n' "$i"; done
    printf 'key F2\n'
} > game.script

"$game" --headless game.script --dump /dev/null &
game_pid=$!
for r in $(seq 1 $runs); do "$tool" add SHARED.DAT --titled "run$r.txt" > /dev/null; done
wait "$game_pid" || fail "the game failed"

"$tool" check SHARED.DAT || fail "check after the race"
"$tool" export SHARED.DAT > shared.txt
[[ $(grep -c '^puzzle ' shared.txt) -eq $((1 + saves + adds)) ]] ||
    fail "$(grep -c '^puzzle ' shared.txt) puzzles, expected $((1 + saves + adds))"
# Each title exactly once: sorted, they are first, G1 to G300 and T1 to T800.
diff <(grep '^title ' shared.txt | sort) \
     <({ echo "title first"; seq 1 $saves | sed 's/^/title G/'; seq 1 $adds | sed 's/^/title T/'; } | sort) ||
    fail "puzzles lost or doubled"
# How far the two ran side by side (not a condition: it depends on the machine's load).
between=$(grep '^title ' shared.txt | awk '/^title T/ {t++} /^title G/ {before = t} END {print before + 0}')
echo "add while saving: ok ($between of $adds added puzzles came before the game's last save)"
