#!/usr/bin/env bash
# tools/play.sh over a stand-in cmake and nproc: a fresh tree says it is building and
# shows the configure and the build's progress, with as many jobs as nproc gives;
# a configured tree starts the game without a word; a failed build starts nothing.
source "$(dirname "$0")/../lib/helpers.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
make_work play
mkdir -p "$work/tree/tools" "$work/bin"
cp "$root/tools/play.sh" "$work/tree/tools/"
build="$work/tree/build"

cat > "$work/bin/nproc" <<'STUB'
#!/bin/sh
echo 7
STUB
# The stand-in cmake notes its arguments; configuring makes the cache, building
# prints progress as make does and leaves a game that names its arguments.
cat > "$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "$*" >> "$CALLS"
if [ "$1" = --build ]; then
  echo "[ 40%] Building CXX object game/CMakeFiles/x.dir/frame.cpp.o"
  echo "[ 90%] Built target puzzle_core"
  if [ -n "${FAIL_BUILD:-}" ]; then echo "frame.cpp:1: error: broken" >&2; exit 2; fi
  mkdir -p "$2/game"
  printf '#!/bin/sh\necho "game $*"\n' > "$2/game/quillriddle"
  chmod +x "$2/game/quillriddle"
  echo "[100%] Built target quillriddle"
else
  mkdir -p "$4"
  touch "$4/CMakeCache.txt"
  echo "-- Configuring done"
fi
STUB
chmod +x "$work/bin/nproc" "$work/bin/cmake"
export CALLS="$work/calls"

# play [ENV=VALUE...]: runs the copied play.sh; its output in $work/out, status in $rc.
play() {
  rc=0
  env PATH="$work/bin:$PATH" "$@" bash "$work/tree/tools/play.sh" > "$work/out" 2>&1 || rc=$?
  out=$(cat "$work/out")
}
has() { grep -qF -- "$1" <<< "$out" || fail "no '$1' in: $out"; }
lacks() { ! grep -qF -- "$1" <<< "$out" || fail "'$1' in: $out"; }

# A failed build: its error shown, no game started, the status not 0.
play FAIL_BUILD=1
[ "$rc" -ne 0 ] || fail "a failed build gave status 0: $out"
has "frame.cpp:1: error: broken"
lacks "game --play-dir"
rm -rf "$build" "$CALLS"

# A fresh tree.
play
[ "$rc" -eq 0 ] || fail "fresh build: status $rc: $out"
has "Building QUILL-RIDDLE in $build with 7 jobs (the first time takes a minute or two)..."
has "-- Configuring done"
has "[ 40%] Building CXX object game/CMakeFiles/x.dir/frame.cpp.o"
lacks "Built target"
[ "$(tail -n 1 "$work/out")" = "game --play-dir" ] || fail "the game did not start last: $out"
grep -qx -- "--build $build -j7" "$CALLS" || fail "build not run with nproc's jobs: $(cat "$CALLS")"

# A configured tree: the configure is quiet and the game starts.
play
[ "$rc" -eq 0 ] || fail "second run: status $rc: $out"
lacks "Building QUILL-RIDDLE"
lacks "-- Configuring done"
[ "$(tail -n 1 "$work/out")" = "game --play-dir" ] || fail "second run: $out"
echo "play.sh progress: ok"
