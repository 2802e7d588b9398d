#!/usr/bin/env bash
# The web page in a real browser: builds the site with Emscripten from a native
# build directory, then drives Debian's Chromium through it with puppeteer-core,
# the tests dealt out to several browsers at once.
# usage: tools/test_web.sh BUILD-DIR   (screenshots, figures and each process's log in
#        BUILD-DIR/web-test; QR_WEB_SHARDS=N: how many processes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/test_web.sh BUILD-DIR}" && pwd)

need=()
for pkg in emscripten chromium fonts-dejavu-core python3 brotli node-terser xvfb xdotool; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
command -v npm >/dev/null || need+=(nodejs npm)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  if [ "$(id -u)" = 0 ]; then apt-get update -qq && apt-get install -y -qq "${need[@]}"
  else sudo apt-get update -qq && sudo apt-get install -y -qq "${need[@]}"; fi
fi

out=$build/web-test
rm -rf "$out"
mkdir -p "$out"
# The test's packages come while Emscripten builds the site.
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error) >"$out/npm.log" 2>&1 &
npm_pid=$!
cmake -S "$root" -B "$build" >/dev/null  # finds emcmake if it was installed just now
cmake --build "$build" --target web quillriddle >/dev/null
wait "$npm_pid" || { cat "$out/npm.log"; echo "npm ci failed"; exit 1; }

# The tests in several processes at once, each with its own server and browser
# (tests/web/shard.mjs deals the tests out): most of a test's time is spent waiting
# on the page. QR_WEB_SHARDS sets how many; by default half the cores and one, from 2 to 5.
shards=${QR_WEB_SHARDS:-$(( $(nproc) / 2 + 1 ))}
if [ -z "${QR_WEB_SHARDS:-}" ]; then
  [ "$shards" -ge 2 ] || shards=2
  [ "$shards" -le 5 ] || shards=5
fi
# Each process's Linux programs keep their puzzle in progress in a state folder of the
# process's own: not the user's, nor another process's.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
pids=()
for k in $(seq 1 "$shards"); do
  (
    from=$SECONDS status=0
    QR_WEB_SHARD=$k/$shards QR_SITE="$build/web-build/site" QR_BIN="$build" QR_WEB_OUT="$out/shard-$k" \
      XDG_STATE_HOME="$state/$k" node --test --test-reporter=spec "$root/tests/web/web_test.mjs" || status=$?
    echo "process $k of $shards: $((SECONDS - from)) s, status $status"
    exit "$status"
  ) >"$out/shard-$k.log" 2>&1 &
  pids+=($!)
done
# Real keys need a headed browser on a display of their own: beside the others.
QR_SITE="$build/web-build/site" node --test --test-reporter=spec "$root/tests/web/real_keys_test.mjs" \
  >"$out/real-keys.log" 2>&1 &
real_keys=$!
status=0
for k in $(seq 1 "$shards"); do
  wait "${pids[k - 1]}" || status=1
  echo "-- browser tests, process $k of $shards"
  cat "$out/shard-$k.log"
done
wait "$real_keys" || status=1
echo "-- real keys in a headed browser"
cat "$out/real-keys.log"
node "$root/tests/web/join_shards.mjs" "$out" "$shards" || status=1
exit "$status"
