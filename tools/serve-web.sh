#!/usr/bin/env bash
# Builds the web site (Emscripten) and serves it on localhost: tools/serve-web.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
port=${1:-8080}
if ! command -v emcmake >/dev/null; then
  echo "emcmake not found: install Debian's emscripten (apt-get install emscripten)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF >/dev/null
cmake --build "$build" --target web >/dev/null
echo "QUILL-RIDDLE in your browser: http://localhost:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/web-build/site"
