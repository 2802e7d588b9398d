#!/usr/bin/env bash
# The real pagelamp-build: its command line and exit statuses, refusals that name file and
# line and leave no file behind, a failed write that leaves the earlier document whole,
# and pagelamp finding the built manual by name from any directory.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
bin="$build/builder/pagelamp-build"
make_work build-cli
cd "$work"

status() { set +e; "$@" >out 2>err; echo $? >rc; set -e; cat rc; }
files() { ls -A "$1" | tr '\n' ' '; }

printf '# Doc\n\n### First\nSome text.\n\n### Second\nMore text.\n' > good.txt
printf '# Doc\n### First\nfine\n%s~\n' "$(printf 'w%.0s' $(seq 70))" > bad.txt

# Usage: --help and --version succeed; a bad command line is status 2.
[ "$(status "$bin" --help)" = 0 ] && grep -q '^Usage: pagelamp-build' out || fail "--help"
[ "$(status "$bin" --version)" = 0 ] && grep -qE '^pagelamp-build [0-9]' out || fail "--version"
for args in "" "good.txt" "--columns 60 good.txt D" "--volume-size 17M good.txt D" "--volume-size 1X good.txt D" \
            "--page-lines x good.txt D" "--bogus good.txt D" "good.txt NINECHARS" "good.txt D.CON" "a b c"; do
  # shellcheck disable=SC2086
  [ "$(status "$bin" $args)" = 2 ] || fail "'$args' should be a usage error"
  [ "$(wc -l < err)" = 2 ] && head -n 1 err | has_match '^pagelamp-build: ' &&
    [ "$(tail -n 1 err)" = "Try 'pagelamp-build --help'." ] || fail "'$args': $(cat err)"
done

# A good build writes exactly the three files.
mkdir out1
[ "$(status "$bin" good.txt out1/DOC)" = 0 ] || fail "good source: $(cat err)"
[ "$(files out1)" = "DOC.CON DOC.DCA DOC.LUT " ] || fail "files written: $(files out1)"
[ "$(stat -c %s out1/DOC.LUT)" = 16 ] || fail "lookup table size"
cp -r out1 keep

# A refusal: file, line and problem on standard error, status 1, nothing written.
mkdir out2
[ "$(status "$bin" bad.txt out2/DOC)" = 1 ] || fail "bad source not refused"
# The offending text is quoted, 60 characters of it.
[ "$(cat err)" = "bad.txt:4: a highlighted line of 70 characters cannot be wrapped into lines of 40: \"$(printf 'w%.0s' $(seq 60))\"..." ] ||
  fail "refusal message: $(cat err)"
[ -z "$(files out2)" ] || fail "a refused build left: $(files out2)"
# ... and an earlier document of the same name stays as it was.
[ "$(status "$bin" bad.txt out1/DOC)" = 1 ] || fail "bad source over a document"
diff -r out1 keep >/dev/null || fail "a refused build changed the earlier document"
[ "$(status "$bin" - out2/DOC < bad.txt)" = 1 ] && grep -q '^(standard input):4:' err || fail "stdin refusal"

# Cannot read or write: status 1 with the reason.
[ "$(status "$bin" missing.txt out2/DOC)" = 1 ] && grep -q "cannot read 'missing.txt'" err || fail "missing source"
[ "$(status "$bin" good.txt nodir/DOC)" = 1 ] && grep -q "cannot write 'nodir/DOC'" err || fail "missing directory"

# A write that fails part way (the file size limit, whose signal the build ignores)
# leaves neither a temporary file nor a changed document.
head -c 3000 /dev/urandom | base64 -w 36 | sed 's/^/  /' > big.txt
printf '# Big\n### Big topic\n' | cat - big.txt > bigdoc.txt
[ "$(status bash -c 'ulimit -f 2; exec "$0" bigdoc.txt out1/DOC' "$bin")" = 1 ] ||
  fail "a write past the size limit gave status $(cat rc)"
grep -q "cannot write 'out1/DOC.DCA': File too large" err || fail "size-limit message: $(cat err)"
diff -r out1 keep >/dev/null || fail "a failed write changed the document: $(files out1)"

# A source larger than any document can be made from is refused as soon as it is seen
# to be, from a file or a stream: 26 volumes of 2 bytes come from at most 156 bytes.
head -c 156 /dev/zero | tr '\0' x > at-most.txt
head -c 157 /dev/zero | tr '\0' x > too-big.txt
for input in "at-most.txt" "- < at-most.txt" "- < <(cat at-most.txt)"; do
  [ "$(eval status '"$bin"' --volume-size 2 "$input" out2/DOC)" = 1 ] || fail "$input: $(cat err)"
  grep -q 'the source must begin with its title line' err || fail "$input was not read: $(cat err)"
done
for input in "too-big.txt" "- < too-big.txt" "- < <(cat too-big.txt)"; do
  [ "$(eval status '"$bin"' --volume-size 2 "$input" out2/DOC)" = 1 ] || fail "$input: $(cat err)"
  grep -qE '^pagelamp-build: (too-big.txt|\(standard input\)): more than 156 bytes' err || fail "$input: $(cat err)"
done
[ "$(status "$bin" /dev/zero out2/DOC)" = 1 ] || fail "/dev/zero gave status $(cat rc)"
grep -q '^pagelamp-build: /dev/zero: more than 28753920 bytes' err || fail "/dev/zero: $(cat err)"
[ -z "$(files out2)" ] || fail "a refused source left: $(files out2)"

# Out of memory is a message and status 1 (the sanitizers cannot run under ulimit -v).
if ! grep -q '^QR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  truncate -s 600M sparse.txt
  [ "$(status bash -c 'ulimit -v 400000; exec "$0" --volume-size 16M sparse.txt out2/DOC' "$bin")" = 1 ] ||
    fail "out of memory gave status $(cat rc): $(cat err)"
  grep -q "^pagelamp-build: not enough memory to build 'out2/DOC' from sparse.txt" err || fail "memory: $(cat err)"
fi

# Volumes of an earlier, longer build go; the viewer then finds exactly the new document.
[ "$(status "$bin" --volume-size 40 good.txt out1/DOC)" = 0 ] || fail "small volumes: $(cat err)"
[ "$(files out1)" = "DOC.CON DOC.DCA DOC.DCB DOC.DCC DOC.LUT " ] || fail "three volumes: $(files out1)"
[ "$(status "$bin" - out1/DOC < good.txt)" = 0 ] || fail "rebuild from stdin"
[ "$(files out1)" = "DOC.CON DOC.DCA DOC.LUT " ] || fail "stale volumes left: $(files out1)"

# pagelamp opens the built manual by name from a directory that does not hold it.
printf 'key Enter\ndump\nkey Esc\nkey Esc\n' > script
"$build/viewer/pagelamp" --headless script --dump screen QUILL
grep -q 'QUILL-RIDDLE' screen || fail "pagelamp QUILL did not show the manual"
"$build/viewer/pagelamp" --headless script --dump screen --columns 40 quill40
grep -q 'QUILL-RIDDLE' screen || fail "pagelamp quill40 did not show the manual"

echo "pagelamp-build command line: ok"
