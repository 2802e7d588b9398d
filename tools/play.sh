#!/usr/bin/env bash
# Builds the game and starts it in this terminal, in the player's play directory:
# tools/play.sh [40|pagelamp [ARGS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
jobs=$(nproc)

if [ ! -f "$build/CMakeCache.txt" ]; then
  # A fresh clone: everything is compiled once, which takes a while; show it happen.
  echo "Building QUILL-RIDDLE in $build with $jobs jobs (the first time takes a minute or two)..."
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF >/dev/null
fi
# The build's progress lines for whatever is compiled; an up-to-date build says
# nothing, so the game starts at once.
only_progress() { grep --line-buffered -v -e '^\[ *[0-9]*%\] Built target ' || true; }
cmake --build "$build" -j"$jobs" 2>&1 | only_progress

case "${1:-80}" in
  40) shift; exec "$build/game/quillriddle40" --play-dir "$@" ;;
  # With no document named, the players' manual.
  pagelamp) shift; [ $# -gt 0 ] || set -- QUILL; exec "$build/viewer/pagelamp" "$@" ;;
  80) [ $# -gt 0 ] && shift; exec "$build/game/quillriddle" --play-dir "$@" ;;
  *) exec "$build/game/quillriddle" --play-dir "$@" ;;
esac
