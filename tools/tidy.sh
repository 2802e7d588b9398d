#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file of a build's
# compilation database (our own files, not the build's generated ones); fails on any
# finding and prints it.   tools/tidy.sh [BUILD-DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || build=${1:-$root/build}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || { echo "clang-tidy is missing (apt-get install clang-tidy)"; exit 1; }
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) || { echo "run-clang-tidy is missing"; exit 1; }
[ -f "$build/compile_commands.json" ] || cmake -S "$root" -B "$build" >/dev/null
dirs="(platform|console|game|viewer|builder|puzzletool|tests|fuzz|bench)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# g++'s own warning options mean nothing to clang; the compilers themselves check those.
"$runner" -clang-tidy-binary "$tidy" -p "$build" -quiet -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option \
  "^$root/$dirs/" >"$log" 2>&1 || status=$?
if [ "$status" != 0 ] || grep -qE '(warning|error): ' "$log"; then
  grep -E -A3 '(warning|error): ' "$log" || cat "$log"
  echo "clang-tidy: findings above"
  exit 1
fi
echo "clang-tidy: no findings in $(grep -cE "\"file\": \"$root/$dirs/" "$build/compile_commands.json") files"
