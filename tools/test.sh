#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test:
# the plain build (g++), the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang++, so both compilers build everything without a warning), clang-tidy,
# every fuzz target for a minute, all at once, and the web page in Chromium.
#
# The phases overlap where one waits for nothing of another: the sanitizer build, the
# packages, clang-tidy and the fuzz targets' build from the start beside the plain
# build, the web page (its browser tests in several browsers at once) beside both test
# suites. clang-tidy, the fuzz targets' build and the web page run under nice, so that
# the builds and tests they run beside come first; the tests' waits are deadlines
# stretched by the machine's load (tests/lib/helpers.sh), so that a loaded or small
# machine only slows them. Each phase's wall and CPU time is printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

need=()
for pkg in cmake g++ clang tmux pkg-config libncurses-dev ncurses-base libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev clang-tidy libvterm-dev cups cups-bsd \
    dpkg-dev debhelper fakeroot lintian blhc appstream autopkgtest man-db groff-base mandoc python3 emscripten chromium \
    fonts-dejavu-core strace xvfb xdotool; do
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

start=$SECONDS
timings=$(mktemp)
logs=$(mktemp -d)
trap 'rm -rf "$timings" "$logs"' EXIT
# timed NAME COMMAND...: runs the command and notes for the summary its wall time and
# the CPU time (user and system) of every process under it that was waited for: the
# CPU time, added up over the phases, is what decides the time on a small machine.
timed() {
  local name=$1 from=$SECONDS status=0 cpu
  shift
  cpu=$(mktemp)
  # In a subshell of its own, so that `times` counts this command's processes alone.
  ( rc=0; "$@" || rc=$?; times >"$cpu"; exit "$rc" ) || status=$?
  printf '%-40s %5d s  (from %4d s)  CPU %5d s%s\n' "$name" $((SECONDS - from)) $((from - start)) \
    "$(awk 'NR == 2 { gsub(/s/, ""); split($1, u, "m"); split($2, k, "m"); printf "%.0f", u[1] * 60 + u[2] + k[1] * 60 + k[2] }' "$cpu")" \
    "$([ "$status" = 0 ] || echo ", FAILED")" >>"$timings"
  rm -f "$cpu"
  return "$status"
}
# in_background NAME NICENESS COMMAND...: the command at that niceness, its output kept
# for later; sets $bg_pid.
in_background() {
  local name=$1 niceness=$2
  shift 2
  timed "$name" nice -n "$niceness" "$@" >"$logs/$name.log" 2>&1 &
  bg_pid=$!
}
# finish NAME PID: waits for a background phase and prints what it said; its status.
finish() {
  local status=0
  wait "$2" || status=$?
  echo "== $1"
  cat "$logs/$1.log"
  return "$status"
}

plain=$root/build-test asan=$root/build-asan
configure() {  # build dir, extra cmake flags...
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -DQR_WERROR=ON -DQR_TESTS=ON -DQR_BENCH=ON "$@" >/dev/null
}
configure "$plain" -DCMAKE_BUILD_TYPE=RelWithDebInfo
configure "$asan" -DCMAKE_BUILD_TYPE=Debug -DQR_SANITIZE=ON -DQR_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++

# What needs nothing of the plain build starts at once, beside the two builds: the
# packages (two builds of their own, compared), clang-tidy (it reads the compilation
# database that configuring wrote) and the fuzz targets' build (clang, a directory of
# its own). The sanitizer build feeds the longest chain (its tests, then the fuzz run):
# it is not niced. Nor are the packages, a test under CTest's time limit, so that on
# 2 cores they are not starved past it behind the test suites.
in_background "packages" 0 bash -c 'cd "$1" && ctest --output-on-failure -L package' sh "$plain"
packages_pid=$bg_pid
in_background "ASan and UBSan build" 0 cmake --build "$asan" -j"$jobs"
asan_build=$bg_pid
in_background "clang-tidy" 10 "$root/tools/tidy.sh" "$plain"
tidy_pid=$bg_pid
in_background "fuzz targets' build" 10 "$root/tools/fuzz.sh" --build-only
fuzz_build=$bg_pid
echo "== build (g++)"
timed "plain build" cmake --build "$plain" -j"$jobs"
# The browser tests build their own site from this build directory.
in_background "the web page in Chromium" 10 "$root/tools/test_web.sh" "$plain"
web_pid=$bg_pid

echo "== tests"
tests_status=0
(cd "$plain" && timed "tests" ctest --output-on-failure -j"$jobs" -LE package) || tests_status=$?

status=0
finish "ASan and UBSan build" "$asan_build" || status=$?
[ "$status" = 0 ] || { echo "the sanitizer build failed"; exit 1; }
echo "== tests under ASan and UBSan, built with clang++"
asan_status=0
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timed "tests under ASan and UBSan" ctest --output-on-failure -j"$jobs") || asan_status=$?

fuzz_status=0
finish "fuzz targets' build" "$fuzz_build" || fuzz_status=$?
echo "== fuzz targets, all at once for ${FUZZ_SECONDS:-60} s each"
[ "$fuzz_status" != 0 ] || timed "fuzz targets" "$root/tools/fuzz.sh" || fuzz_status=$?
packages_status=0
finish "packages" "$packages_pid" || packages_status=$?
tidy_status=0
finish "clang-tidy" "$tidy_pid" || tidy_status=$?
web_status=0
finish "the web page in Chromium" "$web_pid" || web_status=$?

echo "== time of each phase ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
cat "$timings"
echo "whole run: $((SECONDS - start)) s, CPU $(awk '{ for (i = 1; i < NF; i++) if ($i == "CPU") n += $(i + 1) } END { print n + 0 }' "$timings") s"
[ "$tests_status" = 0 ] || { echo "the tests failed (above)"; exit 1; }
[ "$asan_status" = 0 ] || { echo "the tests under ASan and UBSan failed (above)"; exit 1; }
[ "$packages_status" = 0 ] || { echo "the packages failed (above)"; exit 1; }
[ "$web_status" = 0 ] || { echo "the web page tests failed"; exit 1; }
[ "$fuzz_status" = 0 ] || { echo "the fuzz targets found faults (above)"; exit 1; }
[ "$tidy_status" = 0 ] || { echo "clang-tidy has findings (above)"; exit 1; }
echo "all tests passed"
