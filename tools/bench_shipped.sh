#!/usr/bin/env bash
# Builds the packages (tools/package.sh, without lintian) and unpacks pagelamp's
# Debian package under a directory, so that the pager benchmarks measure the very
# pagelamp a user installs: its flags, its linking.
# Usage: tools/bench_shipped.sh BUILD_DIR DIRECTORY   (prints the unpacked pagelamp)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath -m "${1:?build directory}")
into=$(realpath -m "${2:?directory to unpack into}")
deb=$("$here/package.sh" --no-lintian "$build" | grep '/pagelamp_.*\.deb$')
dpkg-deb -x "$deb" "$into"
echo "$into/usr/bin/pagelamp"
