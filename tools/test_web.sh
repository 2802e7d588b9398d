#!/usr/bin/env bash
# The web page in a real browser: builds the site with Emscripten from a native
# build directory, then drives Debian's Chromium through it with puppeteer-core.
# usage: tools/test_web.sh BUILD-DIR   (screenshots and figures in BUILD-DIR/web-test)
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

cmake -S "$root" -B "$build" >/dev/null  # finds emcmake if it was installed just now
cmake --build "$build" --target web quillriddle >/dev/null
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
QR_SITE="$build/web-build/site" QR_BIN="$build" QR_WEB_OUT="$build/web-test" \
  node --test --test-reporter=spec "$root/tests/web/web_test.mjs"
QR_SITE="$build/web-build/site" node --test --test-reporter=spec "$root/tests/web/real_keys_test.mjs"
