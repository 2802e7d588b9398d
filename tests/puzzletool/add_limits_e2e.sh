#!/usr/bin/env bash
# add and import against the file-size limit (`ulimit -f`) and the record count's
# limit: status 1, a message that names the file and says what it holds, and a
# file that is whole (its header counts what it holds) or not there at all.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
tool=$build/puzzletool/quillriddle-puzzles
make_work add-limits
cd "$work"

paragraphs() {  # N: a text of N paragraphs
    awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "Puzzle number %d\n\n", i }'
}
paragraphs 3 > three.txt
paragraphs 32767 > too-many.txt   # one more than a file's count can hold
paragraphs 32766 > all.txt        # as many as a file holds, one too many for ONE.DAT
"$tool" add ONE.DAT --seed 1 <(paragraphs 1) > /dev/null
"$tool" export ONE.DAT > one.txt
cp ONE.DAT ONE.before

# LIMIT (1024-byte blocks, as bash counts) | command | file | text | what stderr says | the file after:
# "absent", "unchanged" (as ONE.before), or the number of puzzles it holds, sound.
cases=(
    "0|add|NEW0.DAT|three.txt|NEW0.DAT: cannot write the header of the new file: File too large; nothing added, no file made|absent"
    "1|add|NEW1.DAT|three.txt|NEW1.DAT: cannot write puzzle 2: File too large; only 1 of the 3 puzzles added, the file holds 1 puzzle|1"
    "1|add|ONE.DAT|three.txt|ONE.DAT: cannot write puzzle 2: File too large; nothing added, the file holds 1 puzzle|unchanged"
    "0|import|NEWI.DAT|one.txt|NEWI.DAT: cannot write it: File too large; no file made|absent"
    "unlimited|add|NEWN.DAT|too-many.txt|NEWN.DAT: no room for 32767 more puzzles: a file holds at most 32766 puzzles and this one holds no puzzle; nothing added, no file made|absent"
    "unlimited|add|ONE.DAT|all.txt|ONE.DAT: no room for 32766 more puzzles: a file holds at most 32766 puzzles and this one holds 1 puzzle; nothing added|unchanged"
)
for line in "${cases[@]}"; do
    IFS='|' read -r limit command file text message after <<< "$line"
    what="$command $file under limit $limit"
    # The limit binds the tool alone: its messages go through a pipe to a file written by cat.
    set +e
    (ulimit -f "$limit"; exec "$tool" "$command" "$file" "$text" 2>&1 > /dev/null) | cat > err
    status=${PIPESTATUS[0]}
    set -e
    [[ $status -eq 1 ]] || fail "$what: status $status: $(cat err)"
    [[ $(cat err) == "quillriddle-puzzles: $message" ]] || fail "$what said: $(cat err)"
    case $after in
        absent) [[ ! -e $file ]] || fail "$what: $file was left behind" ;;
        unchanged) cmp -s "$file" ONE.before || fail "$what: $file changed" ;;
        *)
            "$tool" check "$file" > check || fail "$what: check: $(cat check)"
            [[ $(stat -c %s "$file") -eq $(((after + 1) * 395)) ]] || fail "$what: $(stat -c %s "$file") bytes"
            [[ $("$tool" list "$file" | grep -c '^ *[0-9]') -eq $after ]] || fail "$what: list: $("$tool" list "$file")"
            ;;
    esac
done
echo "add under the limits e2e: ok"
