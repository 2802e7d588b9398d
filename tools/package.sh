#!/usr/bin/env bash
# Builds the packages: a .deb (games in /usr/games, checked by lintian) and a
# .tar.gz that unpacks anywhere. tools/package.sh [BUILD-DIR]; prints their paths.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQR_TESTS=OFF -DQR_DEBIAN_LAYOUT=ON \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/*.deb "$build"/*.tar.gz
(cd "$build" && cpack -G "DEB;TGZ" >/dev/null)
deb=$(ls "$build"/*.deb)
# Errors fail the build; warnings and notes are shown.
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >&2
echo "$deb"
ls "$build"/*.tar.gz
