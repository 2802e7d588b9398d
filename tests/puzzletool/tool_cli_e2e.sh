#!/usr/bin/env bash
# The tool's command line: --help on every command, status 2 for a command line
# it does not take, errors that name the file and the problem, add refusing a
# text that does not fit (and adding nothing), check's verdict and status.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
tool=$build/puzzletool/quillriddle-puzzles
make_work tool-e2e
cd "$work"

# run STATUS CMD...: runs the tool, keeps out and err, insists on the status.
run() {
    local want=$1; shift
    local status=0
    "$tool" "$@" > out 2> err || status=$?
    [[ $status -eq $want ]] || fail "'$*' gave status $status, not $want; out: $(cat out); err: $(cat err)"
}

# --help everywhere, on standard output, status 0.
run 0 --help
grep -q '^Usage: quillriddle-puzzles' out || fail "--help: $(cat out)"
for cmd in list add export import check place link; do
    run 0 "$cmd" --help
    grep -q "^Usage: quillriddle-puzzles $cmd" out || fail "$cmd --help: $(cat out)"
done
run 0 --version
grep -q '^quillriddle-puzzles [0-9]' out || fail "--version: $(cat out)"

# Bad usage: status 2 and a message on standard error.
bad_usage=(
    ""
    "frobnicate"
    "list"
    "list A B"
    "list --bogus A"
    "check"
    "export"
    "import"
    "import A B C"
    "add"
    "add P.DAT"
    "add P.DAT --seed"
    "add P.DAT --seed -3 t.txt"
    "add P.DAT --seed x t.txt"
    "add P.DAT --title T --titled t.txt"
    "add P.DAT --frob t.txt"
)
for line in "${bad_usage[@]}"; do
    read -ra words <<< "$line"
    run 2 "${words[@]}"
    [[ -s err && ! -s out ]] || fail "'$line': no message on standard error"
done
[[ ! -e P.DAT ]] || fail "a refused command line made P.DAT"

# Files that cannot be used: status 1, the file named.
run 1 list NOFILE
grep -q 'NOFILE' err || fail "missing file not named: $(cat err)"
printf 'not a puzzle file at all' > TEXT
for cmd in list export; do
    run 1 "$cmd" TEXT
    grep -q 'TEXT: not a puzzle file' err || fail "$cmd of a foreign file: $(cat err)"
done
mkfifo FIFO
run 1 list FIFO
grep -q 'FIFO: not a regular file' err || fail "list of a FIFO: $(cat err)"

# add: the paragraphs become puzzles; a text that does not fit is named and adds nothing.
printf 'Short one\nHello world, this is a puzzle text.\n\nTwo\nAnother paragraph\nacross two lines.\n' > good.txt
run 0 add P.DAT --titled --seed 5 good.txt
grep -q 'puzzles 1 to 2' out || fail "add said: $(cat out)"
cp P.DAT before
{
    printf 'Fits\nThis one would fit.\n\n'
    printf 'Too long\n'
    for _ in 1 2 3 4 5 6 7 8 9; do printf 'twenty letters here. '; done
    printf '\n'
} > long.txt
run 1 add P.DAT --titled long.txt
grep -q 'long.txt:4: .*does not fit in 4 lines of 40' err || fail "long text: $(cat err)"
printf 'A tilde ~ here\n' > tilde.txt
run 1 add P.DAT tilde.txt
grep -q "tilde.txt:1: '~' cannot stand in a puzzle" err || fail "tilde: $(cat err)"
printf 'Title that is far longer than thirty characters\nText.\n' > title.txt
run 1 add P.DAT --titled title.txt
grep -q 'title.txt:1: the title .* longer than 30' err || fail "long title: $(cat err)"
cmp P.DAT before || fail "a refused add changed the file"
run 1 add TEXT good.txt
grep -q 'TEXT: not a puzzle file .*nothing added' err || fail "add to a foreign file: $(cat err)"
[[ $(cat TEXT) == 'not a puzzle file at all' ]] || fail "add changed a foreign file"
# Typographic quotes, dashes and ellipses go in as ASCII, said once on standard error.
printf '\xe2\x80\x9cCurly\xe2\x80\x9d\nIt\xe2\x80\x99s \xe2\x80\x94 well\xe2\x80\xa6\n\nPlain\nNo\xc2\xa0break.\n' > curly.txt
run 0 add CURLY.DAT --titled --seed 1 curly.txt
[[ $(cat err) == "quillriddle-puzzles: curly.txt: 6 typographic characters (quotes, dashes, ellipses, no-break spaces) taken in their ASCII form" ]] ||
    fail "add of typographic text said: $(cat err)"
"$tool" export CURLY.DAT > curly.out
grep -qx 'title "Curly"' curly.out || fail "curly title: $(cat curly.out)"
grep -q "^line .*'S - WELL\.\.\.\$" curly.out || fail "curly line: $(cat curly.out)"
grep -qx 'line NO BREAK\.' curly.out || fail "no-break space: $(cat curly.out)"
# The same long text fits at 80 columns; --hidden-key marks the puzzle as SAVE does after Alt+F3.

run 0 add P.DAT --wide --hidden-key --title Wide long.txt
"$tool" export P.DAT | grep -A7 '^title Wide' | has_match -x 'hidden yes' || fail "--hidden-key not stored"
run 0 list P.DAT
[[ $(grep -c '^ *[0-9]' out) -eq 4 ]] || fail "list after adding: $(cat out)"
grep -q '^ *4  Wide ' out || fail "list: $(cat out)"
"$tool" export P.DAT > p.txt
run 1 import P.DAT p.txt
grep -q 'P.DAT: already exists' err || fail "import over a file: $(cat err)"
run 1 import NEW.DAT good.txt
grep -q 'good.txt:1: not a puzzle file' err || fail "import of plain text: $(cat err)"
[[ ! -e NEW.DAT ]] || fail "a refused import left NEW.DAT"

# check: sound, then damaged in three ways.
run 0 check P.DAT
[[ ! -s out ]] || fail "check of a sound file said: $(cat out)"
cp P.DAT BAD.DAT
printf 'AAAAAAAAAAAAAAAAAAAAAAAAAA' | dd of=BAD.DAT bs=1 seek=$((395 + 320)) conv=notrunc status=none
printf 'Z\tZ\x09\x00' | dd of=BAD.DAT bs=1 seek=3 conv=notrunc status=none   # player Z<tab>Z at record 9
printf '~' | dd of=BAD.DAT bs=1 seek=$((2 * 395 + 5)) conv=notrunc status=none
run 1 check BAD.DAT
grep -q '^BAD.DAT: puzzle 1: the key is not a permutation of A-Z' out || fail "key: $(cat out)"
grep -q '^BAD.DAT: puzzle 2 line 1: 1 character the game cannot show' out || fail "character: $(cat out)"
grep -q '^BAD.DAT: player entry 1: its last puzzle, record 9, lies past' out || fail "player: $(cat out)"
[[ $(wc -l < out) -eq 4 ]] || fail "check: $(cat out)"   # the tab in the initials too
# import makes the damaged file all the same, byte for byte, and warns of what check finds, each problem once.
sed 's/^BAD.DAT: /quillriddle-puzzles: bad.txt: warning: /' out > want
"$tool" export BAD.DAT > bad.txt
run 0 import BAD2.DAT bad.txt
cmp BAD.DAT BAD2.DAT || fail "import of a damaged file's text differs"
diff want err || fail "import's warnings are not check's problems"
head -c 1000 P.DAT > SHORT.DAT
run 1 check SHORT.DAT
grep -q 'cut short' out || fail "short file: $(cat out)"
# list shows the one puzzle held whole, not the rest as blanks, and names the damage as check does.
damage=$(grep "cut short" out)
run 1 list SHORT.DAT
[[ $(cat err) == "quillriddle-puzzles: $damage" ]] || fail "list of a short file said: $(cat err)"
[[ $(grep -c '^ *[0-9]' out) -eq 1 ]] || fail "list of a short file: $(cat out)"
run 1 check TEXT
grep -q 'no QUILL-RIDDLE signature' out || fail "foreign file: $(cat out)"
echo "tool command line e2e: ok"
