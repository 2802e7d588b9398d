#!/usr/bin/env bash
# Builds the web site (Emscripten) and serves it on localhost, each file sent
# compressed as the browser takes it (tools/serve_web.py): tools/serve-web.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
port=${1:-8080}
for tool in emcmake brotli gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool not found: install Debian's emscripten, brotli and gzip (apt-get install emscripten brotli gzip)" >&2
    exit 1
  fi
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF >/dev/null
cmake --build "$build" --target web >/dev/null
echo "QUILL-RIDDLE in your browser: http://localhost:$port/  (Ctrl+C stops the server)"
exec python3 "$root/tools/serve_web.py" "$build/web-build/site" "$port" 127.0.0.1
