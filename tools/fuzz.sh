#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan, stopping at the first report) and runs
# them all at once, each from a copy of its seed corpus, each with a log of its own.
# A finding prints the whole report and the path of the input that reproduces it, and
# the script fails. Every target ends with one line: inputs run, inputs a second.
#   tools/fuzz.sh [-runs=N | -max_total_time=S ...]   (default: -max_total_time=$FUZZ_SECONDS or 60)
#   tools/fuzz.sh --build-only   (the targets built, none run: tools/test.sh builds them early)
# Targets: FUZZ_TARGETS="viewer_fuzz render_fuzz" (default: every one). Build dir: FUZZ_BUILD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(-max_total_time="${FUZZ_SECONDS:-60}")

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQR_FUZZ=ON -DQR_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
[ "$build_only" = 0 ] || exit 0

out=$(mktemp -d "${TMPDIR:-/tmp}/qr-fuzz-XXXXXX")
targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for name in $FUZZ_TARGETS; do targets+=("$build/fuzz/$name"); done
else
  targets=("$build"/fuzz/*_fuzz)
fi

pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$out/$name/corpus"
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -rL "$seeds"/. "$out/$name/corpus"/
  # Each target in a directory of its own: a crash file lands there, named in the log.
  (cd "$out/$name" && exec "$target" "${options[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$out/$name/" "$out/$name/corpus") >"$out/$name.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  name=$(basename "${targets[i]}")
  status=0
  wait "${pids[i]}" || status=$?
  log="$out/$name.log"
  if [ "$status" != 0 ] || grep -qE 'runtime error:|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)' "$log"; then
    failed+=("$name")
    echo "-- $name: FAILED (status $status); its log without the progress lines:"
    grep -vE '^(#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|RELOAD)|[[:space:]]+NEW_FUNC)' "$log" || true
    for crash in "$out/$name"/{crash,leak,timeout,oom,slow-unit}-*; do
      [ -e "$crash" ] || continue
      keep="$root/build-fuzz-findings/$name-$(basename "$crash")"
      mkdir -p "$(dirname "$keep")"
      cp "$crash" "$keep"
      echo "reproduce: ${targets[i]} $keep"
    done
  else
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: //p' "$log")
    echo "-- $name: ${runs:-?} inputs, ${rate:-?} a second, no finding"
  fi
done
rm -rf "$out"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs kept in $root/build-fuzz-findings)"
  exit 1
fi
