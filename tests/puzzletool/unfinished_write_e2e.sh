#!/usr/bin/env bash
# What a write that did not finish leaves, made by the real tool: add killed
# between a puzzle's record and the header that counts it (SIGKILL at its second
# pwrite), and that record then cut short as the file-size limit cuts it. check
# notes both with status 0, list shows the counted puzzles, and the next add
# writes over them.
source "$(dirname "$0")/../lib/helpers.sh"
build=${1:?build directory}
tool=$build/puzzletool/quillriddle-puzzles
require_tool strace
make_work unfinished-write
cd "$work"

printf 'One\nThe first puzzle of the file.\n\nTwo\nAnd the second one here.\n' > two.txt
printf 'Three\nA third puzzle that never got counted.\n' > three.txt
"$tool" add --titled --seed 3 P.DAT two.txt 2> /dev/null
length=$(stat -c %s P.DAT)
[[ $length -eq $((3 * 395)) ]] || fail "two puzzles make $length bytes"

status=0
strace -f -o /dev/null -e inject=pwrite64:signal=SIGKILL:when=2 "$tool" add --titled P.DAT three.txt \
    > /dev/null 2>&1 || status=$?
[[ $status -eq 137 ]] || fail "add was not killed at its header's write: status $status"
[[ $(stat -c %s P.DAT) -eq $((4 * 395)) ]] || fail "the killed add left $(stat -c %s P.DAT) bytes"

# check FILE WANT: status 0, and the one line the note is.
check() {
    local status=0
    "$tool" check "$1" > out 2> err || status=$?
    [[ $status -eq 0 ]] || fail "check $1: status $status: $(cat out err)"
    [[ $(cat out) == "$1: note: $2 past the 3 records the header counts, as a write that did not finish leaves them: every counted puzzle is whole, and the next puzzle saved or added takes their place" ]] ||
        fail "check $1 said: $(cat out)"
    "$tool" list "$1" > out 2> err || fail "list $1: $(cat err)"
    [[ $(grep -c '^ *[0-9]' out) -eq 2 ]] || fail "list $1: $(cat out)"
}
check P.DAT "395 bytes (1 whole record)"
head -c $((3 * 395 + 120)) P.DAT > CUT.DAT
check CUT.DAT "120 bytes"

# The next add takes the uncounted space: three puzzles, nothing past them.
"$tool" add --titled CUT.DAT three.txt 2> /dev/null
[[ $(stat -c %s CUT.DAT) -eq $((4 * 395)) ]] || fail "the next add left $(stat -c %s CUT.DAT) bytes"
"$tool" check CUT.DAT > out || fail "check after the next add: $(cat out)"
[[ ! -s out ]] || fail "check after the next add said: $(cat out)"
echo "unfinished write e2e: ok"
