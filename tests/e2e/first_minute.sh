#!/usr/bin/env bash
# The first minute of a game typed in a shell: F4 QUOTES in a directory without
# it opens the play directory's copy (made then), while a directory's own files
# come first and new files are made where the game runs; --no-title starts on the
# message screen. Then, with /proc hidden (a mount namespace of a user namespace,
# as in a chroot or container), the programs find their data in the installed
# data directory, and --play-dir without a QUOTES to copy says so.
source "$(dirname "$0")/../lib/helpers.sh"
export LC_ALL=C  # dumps are code page 437 bytes
build=$(cd "${1:?build directory}" && pwd)
installed=${2:?the installed data directory the build was configured for}
q80=$build/game/quillriddle
q40=$build/game/quillriddle40
tool=$build/puzzletool/quillriddle-puzzles
make_work first-minute
cd "$work"
mkdir home shell
export HOME=$work/home
unset XDG_DATA_HOME
play=$HOME/.local/share/quillriddle

last_screen() { awk '/^screen /{n=0; next} n<25 {rows[++n]=$0} END {for (i = 1; i <= n; i++) print rows[i]}' "$1"; }
puzzle_line() { grep -E 'PUZZLE  *(-> )? *[0-9]+ +of +[0-9]+' | sed -E 's/.*PUZZLE *(-> )? *([0-9]+) +of +([0-9]+).*/\2 of \3/'; }
# play GAME NAME INITIALS: from the shell directory, the game without its title
# opens NAME for INITIALS and READs once; prints "N of M" from the status block.
play_read() {
    printf 'key F4\ntype %s\nkey Enter\ntype %s\nkey Enter\nkey F8\n' "$2" "$3" > "$work/read.script"
    (cd "$work/shell" && "$1" --no-title --headless "$work/read.script" --dump "$work/read.dump" > /dev/null) ||
        fail "$(basename "$1") READ of $2 failed"
    last_screen "$work/read.dump" | puzzle_line
}
quotes=$("$tool" list "$build/data/QUOTES" | awk '$1 ~ /^[0-9]+$/' | wc -l)

# --no-title: the first key typed is compose mode's, at 12:00:00.
printf 'type hello\n' | "$q80" --no-title --headless - > start.dump
last_screen start.dump | sed -n 6p | has_match '^HELLO ' || fail "--no-title: the first key did not reach compose mode"
grep -q 'PRESS ANY KEY' start.dump && fail "--no-title showed the title"

# From a shell directory: QUOTES comes from the play directory, made on the spot.
[[ $(play_read "$q80" QUOTES abc) == "1 of $quotes" ]] || fail "F4 QUOTES from a shell did not open the starters"
cmp -s "$play/QUOTES" "$build/data/QUOTES" && fail "READ left no place in the play directory's QUOTES"
[[ ! -e shell/QUOTES && -z $(ls shell) ]] || fail "F4 QUOTES put a file in the shell directory: $(ls shell)"
[[ $(play_read "$q40" quotes abc) == "2 of $quotes" ]] || fail "the place kept in the play directory's QUOTES"
# The directory's own QUOTES comes first; a new name is made in the directory.
printf 'ONLY ONE\n' | "$tool" add shell/QUOTES --seed 1 - > /dev/null
[[ $(play_read "$q80" QUOTES abc) == "1 of 1" ]] || fail "the shell directory's own QUOTES was not the one opened"
printf 'key F4\ntype NEW.DAT\nkey Enter\ntype y\nkey Enter\ntype ab\nkey Enter\n' > new.script
(cd shell && "$q80" --no-title --headless ../new.script > /dev/null) || fail "a new file from the shell"
[[ -s shell/NEW.DAT && ! -e $play/NEW.DAT ]] || fail "the new file was not made in the shell directory"
# Without a home there is no play directory: the shell directory alone.
rm shell/QUOTES
printf 'key F4\ntype QUOTES\nkey Enter\ndump\n' > nohome.script
(cd shell && env -u HOME "$q80" --no-title --headless ../nohome.script --dump ../nohome.dump > /dev/null 2>&1) || true
grep -q 'Start a new file? (Y/N)' nohome.dump || fail "without HOME, F4 QUOTES found a file somewhere"

# /proc hidden: the installed data directory is where the data is found.
require_tool unshare
if ! unshare -rm true 2>/dev/null; then
    in_ci && fail "user namespaces are not available in CI"
    echo "SKIP: no user namespaces here; /proc cannot be hidden"
    exit 77
fi
# AddressSanitizer's runtime finds the program's stacks in /proc: without it, a
# thrown exception ends a sanitized program (LeakSanitizer's fatal error). The
# data's lookup is the same code in the plain build, which runs this part.
if grep -q __asan_init "$q80"; then
    echo "first minute: ok; the part without /proc runs in a build without sanitizers"
    exit 0
fi
top=$installed
while [[ ! -d $top ]]; do top=$(dirname "$top"); done
# A fresh directory is mounted there: it must not hide the build or the shell.
[[ $top != / && $top != /usr && $top != /usr/bin && $build != "$top"/* && $work != "$top"/* ]] ||
    fail "cannot stand an empty directory in for $installed at $top"
# hidden ROOT-QUOTES HOME COMMAND...: runs the command with /proc hidden and the
# installed data directory holding QUOTES or not, output to hidden.out/err.
hidden() {
    local with=$1 home=$2; shift 2
    mkdir -p "$home"
    HOME=$home unshare -rm bash -c '
        set -e
        mount -t tmpfs none /proc
        mount -t tmpfs none "$1"
        mkdir -p "$2"
        if [ "$3" = with ]; then cp "$4" "$2/QUOTES"; fi
        shift 4
        cd "$HOME"
        exec "$@"' hidden "$top" "$installed" "$with" "$build/data/QUOTES" "$@" > hidden.out 2> hidden.err
}
: > empty.script
hidden with "$work/h1" "$q80" --play-dir --headless "$work/empty.script" ||
    fail "--play-dir without /proc: $(cat hidden.err)"
cmp -s "$work/h1/.local/share/quillriddle/QUOTES" "$build/data/QUOTES" ||
    fail "without /proc the starters were not found in $installed: $(cat hidden.err)"
[[ ! -s hidden.err ]] || fail "without /proc: $(cat hidden.err)"
hidden without "$work/h2" "$q80" --play-dir --headless "$work/empty.script" ||
    fail "--play-dir without QUOTES anywhere: $(cat hidden.err)"
grep -q "quillriddle: no QUOTES to copy into $work/h2/.local/share/quillriddle: not found with the shipped data ($installed)" hidden.err ||
    fail "--play-dir without a QUOTES to copy said: $(cat hidden.err)"
echo "first minute: ok"
