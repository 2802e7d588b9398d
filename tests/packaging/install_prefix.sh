#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed programs, their
# manual pages and their data, with nothing of the build or source tree in reach.
set -euo pipefail
build=${1:?build directory} version=${2:?version} games=${3:?games} tools=${4:?tools}
source "$(dirname "$0")/installed_checks.sh"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/qr-prefix-XXXXXX")
trap 'rm -rf "$prefix" "$checks_tmp"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
check_installed "$prefix" bin "$version" "$games" "$tools"
echo "installed tree in a temporary prefix: all checks passed"
