#!/usr/bin/env bash
# A document rebuilt over an earlier one is read whole, the old or the new, whatever
# happens to the builds. Two sources that read differently (topics, texts, volume
# counts) are built in turn over one name:
# - kill: a build killed with SIGKILL at a random moment, KILL_RUNS times; then the
#   document is read with the viewer's code, which must give exactly one of the two,
#   and a later build must leave no temporary file;
# - race: two builds of the two sources at once, RACE_PAIRS times, with one reader
#   started meanwhile and one that loaded the document before the builds and opens
#   its topics after them; every reading and the final document is one of the two.
# Usage: document_generations.sh BUILD_DIR [KILL_RUNS] [RACE_PAIRS]; prints its figures.
source "$(dirname "$0")/../lib/helpers.sh"
build=$(cd "${1:?build directory}" && pwd)
kill_runs=${2:-20}
race_pairs=${3:-20}
bin=$build/builder/pagelamp-build
reader=$build/tests/document_reader
make_work doc-generations
cd "$work"

# SOURCE-NAME TOPICS LINES WORD: TOPICS topics of LINES lines each, every line naming
# its source, topic and line, so that any file of the other source reads differently.
make_source() {
  local t l
  {
    echo "# The $1 edition"
    for ((t = 1; t <= $2; t++)); do
      printf '\n### %s topic %d\n' "$1" "$t"
      for ((l = 1; l <= $3 + t % 3; l++)); do echo "  $4 $t.$l of the $1 edition"; done
    done
  } > "$1.txt"
}
# Files big enough that writing and syncing them is much of a build.
make_source alpha 12 200 alpha
make_source beta 7 450 be
# Different volume counts: each way round, old volumes must go. Run in the background
# as the binary itself, so that $! is the build.
build_doc() { exec "$bin" --volume-size 24K "$1.txt" "$2"; }

# What each source reads as, built alone.
for src in alpha beta; do
  mkdir "ref-$src"
  (build_doc "$src" "ref-$src/DOC")
  "$reader" "ref-$src/DOC" > "$src.read"
done
volumes() { ls "$1" | grep -c '\.DC[A-Z]$' || true; }
[ "$(volumes ref-alpha)" != "$(volumes ref-beta)" ] || fail "the two sources should differ in volumes"
cmp -s alpha.read beta.read && fail "the two sources read the same"

# Which source a reading is; anything else fails with the differences.
which_source() {
  local src
  for src in alpha beta; do cmp -s "$1" "$src.read" && { echo "$src"; return; }; done
  fail "$2: the document reads as neither source: $(diff alpha.read "$1" | head -20)"
}
# Which source the document at DIR/DOC reads as now.
read_now() { "$reader" "$1/DOC" > now.read; which_source now.read "$2"; }
# Only the document's own files: no temporary file or journal left.
only_document() {
  local extra
  extra=$(ls -A "$1" | grep -v -E '^DOC\.(CON|LUT|DC[A-Z])$' || true)
  [ -z "$extra" ] || fail "$2: left in the directory: $extra"
}
now_us() { echo $(($(date +%s%N) / 1000)); }

# How long a build takes here, so the kills spread over all of one.
mkdir timing
t0=$(now_us)
for i in 1 2 3; do (build_doc beta timing/DOC); (build_doc alpha timing/DOC); done
build_us=$((($(now_us) - t0) / 6))

# ---- kill ----
mkdir kill
(build_doc alpha kill/DOC)
olds=0 news=0 journals=0 temps=0 old=alpha
for ((run = 1; run <= kill_runs; run++)); do
  new=$([ "$old" = alpha ] && echo beta || echo alpha)
  build_doc "$new" kill/DOC 2>/dev/null &
  pid=$!
  # Anywhere from before the build has started to after it has ended.
  delay_us=$((RANDOM * RANDOM % (build_us * 3 / 2 + 1)))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e kill/DOC.JNL ]; then journals=$((journals + 1))
  elif ls kill | has_match '\.new$'; then temps=$((temps + 1))
  fi
  seen=$(read_now kill "kill run $run")
  if [ "$seen" = "$old" ]; then olds=$((olds + 1)); else news=$((news + 1)); fi
  # The reader finished a committed build: nothing of it is left.
  [ ! -e kill/DOC.JNL ] || fail "kill run $run: the reader left the journal"
  # A later build removes what a killed one left.
  (build_doc "$seen" kill/DOC)
  only_document kill "kill run $run, after a later build"
  old=$seen
done
echo "kill: $kill_runs builds killed 0 to $((build_us * 3 / 2)) us in (a build takes $build_us us):" \
     "read whole as the old document $olds times, as the new $news;" \
     "killed while writing (files of it left) $temps times, after its commit (its journal left, then finished by the reader) $journals times"

# ---- race ----
mkdir race
finals=() changed=0
for ((pair = 1; pair <= race_pairs; pair++)); do
  # Each pair starts from alpha: a beta build that wins changes it under the waiting reader.
  (build_doc alpha race/DOC)
  before=alpha
  # A reader that has loaded the document before the builds and reads its topics after them.
  coproc waiting { "$reader" race/DOC --wait; }
  waiting_pid=$waiting_PID
  read -r line <&"${waiting[0]}"
  [ "$line" = loaded ] || fail "race pair $pair: the waiting reader said '$line'"
  build_doc alpha race/DOC &
  a=$!
  build_doc beta race/DOC &
  b=$!
  "$reader" race/DOC > during.read
  wait "$a" || fail "race pair $pair: the alpha build failed"
  wait "$b" || fail "race pair $pair: the beta build failed"
  echo go >&"${waiting[1]}"
  cat <&"${waiting[0]}" > waited.read
  wait "$waiting_pid"
  which_source during.read "race pair $pair, a reader during the builds" > /dev/null
  [ "$(which_source waited.read "race pair $pair, the waiting reader")" = "$before" ] ||
    fail "race pair $pair: the reader loaded before the builds read the new document"
  finals+=("$(read_now race "race pair $pair, after both builds")")
  [ "${finals[-1]}" = "$before" ] || changed=$((changed + 1))
  only_document race "race pair $pair"
done
echo "race: $race_pairs pairs of builds at once, each read whole during and after them" \
     "(final alpha $(printf '%s\n' "${finals[@]}" | grep -c alpha || true), beta $(printf '%s\n' "${finals[@]}" | grep -c beta || true));" \
     "a reader loaded before them read the earlier document, also the $changed times it changed under it"
