#!/usr/bin/env bash
# Builds the game and starts it in this terminal, in the player's play directory:
# tools/play.sh [40|pagelamp [ARGS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
case "${1:-80}" in
  40) shift; exec "$build/game/quillriddle40" --play-dir "$@" ;;
  # With no document named, the players' manual.
  pagelamp) shift; [ $# -gt 0 ] || set -- QUILL; exec "$build/viewer/pagelamp" "$@" ;;
  80) [ $# -gt 0 ] && shift; exec "$build/game/quillriddle" --play-dir "$@" ;;
  *) exec "$build/game/quillriddle" --play-dir "$@" ;;
esac
