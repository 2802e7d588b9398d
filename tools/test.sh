#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test:
# the plain build (g++), the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang++, so both compilers build everything without a warning), clang-tidy,
# and every fuzz target for a minute, all at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

need=()
for pkg in cmake g++ clang tmux pkg-config libncurses-dev ncurses-base libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev clang-tidy libvterm-dev cups cups-bsd \
    dpkg-dev debhelper fakeroot lintian blhc appstream autopkgtest man-db groff-base mandoc python3 emscripten chromium \
    fonts-dejavu-core strace; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  if [ "$(id -u)" = 0 ]; then apt-get update -qq && apt-get install -y -qq "${need[@]}"
  else sudo apt-get update -qq && sudo apt-get install -y -qq "${need[@]}"; fi
fi
# hardening-check comes with devscripts, whose many recommendations it does not need.
if ! dpkg -s devscripts >/dev/null 2>&1; then
  echo "installing: devscripts"
  if [ "$(id -u)" = 0 ]; then apt-get update -qq && apt-get install -y -qq --no-install-recommends devscripts
  else sudo apt-get update -qq && sudo apt-get install -y -qq --no-install-recommends devscripts; fi
fi

run_suite() {  # build dir, extra cmake flags...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DQR_WERROR=ON -DQR_TESTS=ON -DQR_BENCH=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

echo "== tests"
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The browser tests build their own site and run beside the sanitizer suite.
web_log=$(mktemp)
"$root/tools/test_web.sh" "$root/build-test" >"$web_log" 2>&1 &
web_pid=$!
# clang-tidy over the same build's compilation database, beside the sanitizer suite too.
tidy_log=$(mktemp)
nice -n 10 "$root/tools/tidy.sh" "$root/build-test" >"$tidy_log" 2>&1 &
tidy_pid=$!
echo "== tests under ASan and UBSan, built with clang++"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON -DQR_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++

echo "== fuzz targets, all at once for ${FUZZ_SECONDS:-60} s each"
fuzz_status=0
"$root/tools/fuzz.sh" || fuzz_status=$?
echo "== clang-tidy"
tidy_status=0
wait "$tidy_pid" || tidy_status=$?
cat "$tidy_log"
echo "== the web page in Chromium"
web_status=0
wait "$web_pid" || web_status=$?
cat "$web_log"
[ "$web_status" = 0 ] || { echo "the web page tests failed"; exit 1; }
[ "$fuzz_status" = 0 ] || { echo "the fuzz targets found faults (above)"; exit 1; }
[ "$tidy_status" = 0 ] || { echo "clang-tidy has findings (above)"; exit 1; }
echo "all tests passed"
