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
  "quillriddle;--bogus;/dev/null;2;unknown option --bogus"
  "quillriddle40;-x;/dev/null;2;unknown option -x"
  "pagelamp;--bogus SAMPLE;/dev/null;2;unknown option --bogus"
  "quillriddle;--columns 40;/dev/null;2;unknown option --columns"
  "pagelamp;--play-dir SAMPLE;/dev/null;2;unknown option --play-dir"
  "pagelamp;--columns 60 SAMPLE;/dev/null;2;--columns takes 40 or 80"
  "quillriddle;--headless;/dev/null;2;--headless needs a value"
  "quillriddle;EXTRA;/dev/null;2;unexpected argument EXTRA"
  "quillriddle;--headless good.keys --printer |lp;/dev/null;2;a headless run prints into a file"
  "quillriddle;--printer |lp\";/dev/null;2;--printer: the double quote is never closed in |lp\""
  "pagelamp;--printer |lp' SAMPLE;/dev/null;2;--printer: the single quote is never closed"
  "quillriddle;--printer nowhere/out.prn;/dev/null;2;cannot print into nowhere/out.prn: no directory nowhere"
  "quillriddle40;--printer adir;/dev/null;2;cannot print into adir: it is a directory"
  "pagelamp;--printer fifo SAMPLE;/dev/null;2;cannot print into fifo: not a regular file"
  "quillriddle;--printer |qr-no-such-printer;/dev/null;2;cannot print through qr-no-such-printer: command not found"
  "quillriddle;--printer |./fifo;/dev/null;2;cannot print through ./fifo: command not found"
  "quillriddle;--headless good.keys --printer fifo;/dev/null;2;cannot print into fifo: not a regular file"
  "quillriddle;--record fifo;/dev/null;2;cannot record keys into fifo: nobody reads it"
  "quillriddle40;--record adir;/dev/null;2;cannot record keys into adir: Is a directory"
  "quillriddle;--headless badkey.keys;/dev/null;2;script line 3: key NoSuchKey"
  "quillriddle40;--headless badwait.keys;/dev/null;2;script line 2: wait soon"
  "quillriddle;--headless badclock.keys;/dev/null;2;script line 2: clock 25:00:00"
  "pagelamp;--headless badprinter.keys SAMPLE;/dev/null;2;script line 1: printer sideways"
  "pagelamp;--headless -;badverb.keys;2;script line 1: jump"
  "quillriddle;--puzzle abc!;/dev/null;2;--puzzle: not a puzzle link: its code is cut short or changed"
  "quillriddle40;--puzzle https://example.org/#puzzle=QwpBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQQ;/dev/null;2;--puzzle: a line of the puzzle is longer than the 40 columns of this Edition"
  "quillriddle;--puzzle;/dev/null;2;--puzzle needs a value"
  "pagelamp;--puzzle abc SAMPLE;/dev/null;2;unknown option --puzzle"
  "quillriddle;--headless missing.keys;/dev/null;1;cannot read script missing.keys"
  "quillriddle;;/dev/null;1;standard input is not a terminal; use --headless"
  "quillriddle40;;/dev/null;1;standard input is not a terminal; use --headless"
  "pagelamp;SAMPLE;/dev/null;1;standard input is not a terminal; use --headless"
  "pagelamp-build;--bogus in.txt OUT;/dev/null;2;unknown option --bogus"
  "quillriddle-puzzles;list --bogus F.DAT;/dev/null;2;unknown option --bogus"
  "quillriddle-puzzles;frobnicate;/dev/null;2;unknown command frobnicate"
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
  head -n 1 err | grep -q "^$name[: ]" || fail "$what: the message does not name $name: $(head -n 1 err)"
done
echo "command line: ok"
