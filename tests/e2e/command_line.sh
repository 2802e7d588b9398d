#!/usr/bin/env bash
# The command lines of every program: a bad command line or headless script is
# status 2 with a message on standard error that names the option or the line;
# a program that needs a terminal says so, with status 1, when standard input is
# none. Nothing is written to standard output by a refusal.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
make_work command-line
cd "$work"

declare -A bin=(
  [quillriddle]=$build/game/quillriddle
  [quillriddle40]=$build/game/quillriddle40
  [pagelamp]=$build/viewer/pagelamp
  [pagelamp-build]=$build/builder/pagelamp-build
  [quillriddle-puzzles]=$build/puzzletool/quillriddle-puzzles
)
for name in "${!bin[@]}"; do [ -x "${bin[$name]}" ] || fail "$name is not built at ${bin[$name]}"; done

# Script files for the headless cases: one bad line among good ones.
printf 'key F2\n' > good.keys
printf '# a comment\nkey F3\nkey NoSuchKey\n' > badkey.keys
printf 'type HELLO\nwait soon\n' > badwait.keys
printf 'dump\nclock 25:00:00\n' > badclock.keys
printf 'printer sideways\n' > badprinter.keys
printf 'jump\n' > badverb.keys
# Print and record destinations that can never work: a directory, a FIFO, and a
# FIFO nobody reads (opening it must not wait for a reader).
mkdir adir
mkfifo fifo

# program; arguments (word-split); standard input; status; text standard error must hold
cases=(
  "quillriddle;--bogus;/dev/null;2;unknown option '--bogus'"
  "quillriddle40;-x;/dev/null;2;unknown option '-x'"
  "pagelamp;--bogus SAMPLE;/dev/null;2;unknown option '--bogus'"
  "quillriddle;--columns 40;/dev/null;2;unknown option '--columns'"
  "pagelamp;--play-dir SAMPLE;/dev/null;2;unknown option '--play-dir'"
  "pagelamp;--columns 60 SAMPLE;/dev/null;2;--columns takes 40 or 80"
  "quillriddle;--headless;/dev/null;2;option '--headless' needs a value"
  "quillriddle;EXTRA;/dev/null;2;unexpected argument 'EXTRA'"
  "quillriddle;--headless good.keys --printer |lp;/dev/null;2;a headless run prints into a file"
  "quillriddle;--printer |lp\";/dev/null;2;--printer: the double quote is never closed in '|lp\"'"
  "pagelamp;--printer |lp' SAMPLE;/dev/null;2;--printer: the single quote is never closed"
  "quillriddle;--printer nowhere/out.prn;/dev/null;2;cannot print into 'nowhere/out.prn': no directory nowhere"
  "quillriddle40;--printer adir;/dev/null;2;cannot print into 'adir': it is a directory"
  "pagelamp;--printer fifo SAMPLE;/dev/null;2;cannot print into 'fifo': not a regular file"
  "quillriddle;--printer |qr-no-such-printer;/dev/null;2;cannot print through 'qr-no-such-printer': command not found"
  "quillriddle;--printer |./fifo;/dev/null;2;cannot print through './fifo': command not found"
  "quillriddle;--headless good.keys --printer fifo;/dev/null;2;cannot print into 'fifo': not a regular file"
  "quillriddle;--record fifo;/dev/null;1;cannot write 'fifo': nobody reads it"
  "quillriddle40;--record adir;/dev/null;1;cannot write 'adir': Is a directory"
  "quillriddle;--headless badkey.keys;/dev/null;2;script line 3: key NoSuchKey"
  "quillriddle40;--headless badwait.keys;/dev/null;2;script line 2: wait soon"
  "quillriddle;--headless badclock.keys;/dev/null;2;script line 2: clock 25:00:00"
  "pagelamp;--headless badprinter.keys SAMPLE;/dev/null;2;script line 1: printer sideways"
  "pagelamp;--headless - SAMPLE;badverb.keys;2;script line 1: jump"
  "quillriddle;--puzzle abc!;/dev/null;2;--puzzle: not a puzzle link: its code is cut short or changed"
  "quillriddle40;--puzzle https://example.org/#puzzle=QwpBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQ;/dev/null;2;--puzzle: a line of the puzzle is longer than the 40 columns of this Edition"
  "quillriddle;--puzzle #puzzle=ZWE1MDRhMzhLQUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVoKQSBDQVQ;/dev/null;2;--puzzle: the puzzle's key leaves A standing for itself, so it could never be placed"
  "quillriddle40;--puzzle NDUyYTJlNWVLQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWkEKQSBDQVQgQU5EIEEgR;/dev/null;2;--puzzle: not a puzzle link: its code is cut short or changed"
  "quillriddle;--puzzle;/dev/null;2;option '--puzzle' needs a value"
  "pagelamp;--puzzle abc SAMPLE;/dev/null;2;unknown option '--puzzle'"
  "pagelamp;--no-title SAMPLE;/dev/null;2;unknown option '--no-title'"
  "quillriddle;--no-title=yes;/dev/null;2;option '--no-title' takes no value"
    "quillriddle;--headless missing.keys;/dev/null;1;cannot read 'missing.keys': No such file or directory"
  # A file option: an empty value is a usage error, a file that cannot be written
  # a failure told before the run, in the same words for each.
  "quillriddle;--headless=;/dev/null;2;option '--headless' needs a file name, not ''"
  "quillriddle40;--headless good.keys --dump=;/dev/null;2;option '--dump' needs a file name, not ''"
  "pagelamp;--headless good.keys --tones= SAMPLE;/dev/null;2;option '--tones' needs a file name, not ''"
  "quillriddle;--record=;/dev/null;2;option '--record' needs a file name, not ''"
  "quillriddle;--headless good.keys --dump nowhere/d;/dev/null;1;cannot write 'nowhere/d': No such file or directory"
  "pagelamp;--headless good.keys --tones adir SAMPLE;/dev/null;1;cannot write 'adir': Is a directory"
  "quillriddle40;--headless good.keys --record nowhere/r;/dev/null;1;cannot write 'nowhere/r': No such file or directory"
  "quillriddle;;/dev/null;1;standard input is not a terminal; use --headless"
  "quillriddle40;;/dev/null;1;standard input is not a terminal; use --headless"
  "pagelamp;SAMPLE;/dev/null;1;standard input is not a terminal; use --headless"
  "pagelamp-build;--bogus in.txt OUT;/dev/null;2;unknown option '--bogus'"
  "quillriddle-puzzles;list --bogus F.DAT;/dev/null;2;unknown option '--bogus'"
  "quillriddle-puzzles;frobnicate;/dev/null;2;unknown command 'frobnicate'"
  "pagelamp;;/dev/null;2;missing NAME"
  "pagelamp;SAMPLE EXTRA;/dev/null;2;unexpected argument 'EXTRA'"
  "pagelamp-build;in.txt;/dev/null;2;missing NAME"
  "quillriddle-puzzles;;/dev/null;2;no command given"
  "quillriddle-puzzles;add --seed=x P.DAT t.txt;/dev/null;2;--seed takes a whole number"
  # A missing document: the viewer's message after the file it looked for.
  "pagelamp;--headless - --dump /dev/null NOTHERE;/dev/null;1;pagelamp: NOTHERE.CON: .CON file not found or not specified."
  "pagelamp;--headless - --dump /dev/null adir/nothere.con;/dev/null;1;pagelamp: adir/nothere.CON: .CON file not found or not specified."
)

for c in "${cases[@]}"; do
  IFS=';' read -r name args input want text <<<"$c"
  status=0
  # shellcheck disable=SC2086
  "${bin[$name]}" $args < "$input" > out 2> err || status=$?
  what="$name $args < $input"
  [ "$status" = "$want" ] || fail "$what: status $status, expected $want; stderr: $(cat err)"
  grep -qF -- "$text" err || fail "$what: standard error lacks '$text': $(cat err)"
  [ ! -s out ] || fail "$what: wrote to standard output: $(cat out)"
  # Messages start with the program's name, so that a script's log says who refused.
  head -n 1 err | has_match "^$name[: ]" || fail "$what: the message does not name $name: $(head -n 1 err)"
done

# A name with control characters is never written raw: quoted and escaped, as a
# shell would read it back, by every program.
bad=$'ab\e[2J\ncd'
shown="'ab'\$'\\033''[2J'\$'\\n''c"  # pagelamp keeps 8 characters of a name
for run in "quillriddle --headless BAD" "pagelamp --headless - --dump /dev/null BAD" "pagelamp-build in.txt BAD" \
    "pagelamp-build BAD OUT" "quillriddle-puzzles list BAD" "quillriddle-puzzles add P.DAT BAD" "quillriddle BAD"; do
  args=()
  for word in $run; do [ "$word" = BAD ] && args+=("$bad") || args+=("$word"); done
  status=0
  "${bin[${args[0]}]}" "${args[@]:1}" > out 2> err < /dev/null || status=$?
  [ "$status" = 1 ] || [ "$status" = 2 ] || fail "$run: status $status"
  grep -qF -- "$shown" err || fail "$run: the name is not shown as $shown: $(cat -v err)"
  ! grep -q $'\e' err || fail "$run: an escape reached standard error: $(cat -v err)"
done

# Dumps that cannot be written to standard output fail the run.
for name in quillriddle pagelamp; do
  status=0
  "${bin[$name]}" --headless good.keys $([ "$name" = pagelamp ] && echo SAMPLE) > /dev/full 2> err || status=$?
  [ "$status" = 1 ] && grep -q "^$name: cannot write to standard output: No space left on device" err ||
    fail "$name --headless > /dev/full: status $status: $(cat err)"
done

# The conventions every program keeps, as getopt_long programs do: -h and --help,
# -V and --version on standard output; a usage error is one line naming the problem
# and a pointer to --help, status 2; help or version that cannot be written is status 1.
version=$("${bin[quillriddle]}" --version | sed -n 1p)  # not head: it would cut the program off
version=${version#quillriddle }
for name in "${!bin[@]}"; do
  prog=${bin[$name]}
  for words in "-h" "--help"; do
    status=0; "$prog" $words > out 2> err || status=$?
    [ "$status" = 0 ] && [ ! -s err ] || fail "$name $words: status $status: $(cat err)"
    [ "$(head -n 1 out)" = "$(head -n 1 out | grep "^Usage: $name ")" ] && [ -n "$(head -n 1 out)" ] ||
      fail "$name $words: $(head -n 1 out)"
    grep -q -- '-h, --help' out && grep -q -- '-V, --version' out || fail "$name $words lists no -h, -V"
    [ "$words" = -h ] && cp out short-help || cmp -s out short-help || fail "$name: -h and --help differ"
  done
  for words in "-V" "--version"; do
    status=0; "$prog" $words > out 2> err || status=$?
    [ "$status" = 0 ] && [ ! -s err ] || fail "$name $words: status $status: $(cat err)"
    [ "$(head -n 1 out)" = "$name $version" ] || fail "$name $words: $(head -n 1 out)"
    grep -q 'MIT' out || fail "$name $words states no licence: $(cat out)"
  done
  for words in "--bogus" "-q" "--help=x"; do
    status=0; "$prog" $words > out 2> err || status=$?
    [ "$status" = 2 ] && [ ! -s out ] || fail "$name $words: status $status"
    [ "$(wc -l < err)" = 2 ] && [ "$(tail -n 1 err)" = "Try '$name --help'." ] &&
      head -n 1 err | has_match "^$name: .*'${words%%=*}'" || fail "$name $words said: $(cat err)"
  done
  for words in "--help" "--version"; do
    status=0; "$prog" $words > /dev/full 2> err || status=$?
    [ "$status" = 1 ] && grep -q "^$name: cannot write to standard output" err ||
      fail "$name $words > /dev/full: status $status: $(cat err)"
  done
done
# A subcommand of the puzzle tool keeps them too, pointing to its own help.
status=0; "${bin[quillriddle-puzzles]}" add --frob P.DAT t.txt > out 2> err || status=$?
[ "$status" = 2 ] && [ "$(cat err)" = "quillriddle-puzzles add: unknown option '--frob'
Try 'quillriddle-puzzles add --help'." ] || fail "add --frob: status $status: $(cat err)"
"${bin[quillriddle-puzzles]}" add -h > /dev/full 2> err && fail "add -h > /dev/full succeeded"
[ "$(cat err)" = "quillriddle-puzzles: cannot write to standard output: No space left on device" ] ||
  fail "add -h > /dev/full said: $(cat err)"

# A value after '=' or as the next word: the same run. Per program: the words with
# '=', the same with blanks, and the files each run writes (OUT stands for 1 or 2).
cp "$build"/data/SAMPLE.* adir/
printf 'A first paragraph.\n\nAnd a second one.\n' > t.txt
printf '# Doc\n\n### First\nSome text.\n' > in.txt
same_runs=(
  "quillriddle|--headless=good.keys --dump=OUT.dump|--headless good.keys --dump OUT.dump|OUT.dump"
  "quillriddle40|--headless=good.keys --dump=OUT.dump|--headless good.keys --dump OUT.dump|OUT.dump"
  "pagelamp|--columns=40 --headless=good.keys --dump=OUT.dump adir/SAMPLE|--columns 40 --headless good.keys --dump OUT.dump adir/SAMPLE|OUT.dump"
  "pagelamp-build|--columns=40 --volume-size=2K in.txt D|--columns 40 --volume-size 2K in.txt D|D.CON D.LUT D.DCA"
  "quillriddle-puzzles|add --seed=7 --title=T P.DAT t.txt|add --seed 7 --title T P.DAT t.txt|P.DAT"
)
for entry in "${same_runs[@]}"; do
  IFS='|' read -r name with_eq with_blank files <<<"$entry"
  for n in 1 2; do
    words=$with_eq; [ "$n" = 1 ] || words=$with_blank
    mkdir -p "run$n"
    words=${words//OUT/run$n/out}
    # The puzzle file and document are written where the run's own words say.
    words=${words// P.DAT/ run$n/P.DAT}; words=${words// D/ run$n/D}
    # shellcheck disable=SC2086
    "${bin[$name]}" $words > "run$n/stdout" 2> err || fail "$name $words: $(cat err)"
  done
  for f in $files; do
    f=${f//OUT/out}
    [ -s "run1/$f" ] || fail "$name: '$with_eq' wrote no $f"
    cmp -s "run1/$f" "run2/$f" || fail "$name: '$with_eq' and '$with_blank' differ in $f"
  done
  rm -rf run1 run2
done

# --play-dir goes below an existing HOME only: without one it says so, status 1,
# and makes nothing.
touch afile
for home in "(unset)" "" "$work/nohome" "$work/afile"; do
  if [ "$home" = "(unset)" ]; then set -- env -u HOME XDG_DATA_HOME=; else set -- env HOME="$home" XDG_DATA_HOME=; fi
  status=0
  "$@" "${bin[quillriddle]}" --play-dir --headless good.keys --dump /dev/null > out 2> err || status=$?
  [ "$status" = 1 ] && grep -q '^quillriddle: no play directory: HOME ' err || fail "HOME $home: status $status: $(cat err)"
  [ ! -e "$work/nohome" ] && [ -f "$work/afile" ] || fail "HOME $home: --play-dir made it"
done
mkdir home
HOME=$work/home XDG_DATA_HOME= "${bin[quillriddle]}" --play-dir --headless good.keys --dump /dev/null ||
  fail "--play-dir under an existing HOME failed"
[ -d home/.local/share/quillriddle ] || fail "--play-dir made no play directory under HOME"
echo "command line: ok"
