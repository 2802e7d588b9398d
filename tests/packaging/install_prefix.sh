#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed programs, their
# manual pages and their data, with nothing of the build or source tree in reach.
source "$(dirname "$0")/../lib/helpers.sh"
source_dir=${1:?source directory} build=${2:?build directory} version=${3:?version}
games=${4:?games} tools=${5:?tools} data_dir=${6:?data directory below the prefix}
manual_source=$source_dir/data/quill-manual.txt
source "$(dirname "$0")/installed_checks.sh"
make_work prefix
prefix=$work
cmake --install "$build" --prefix "$prefix" >/dev/null
check_installed "$prefix" bin "$data_dir" "$version" "$games" "$tools"
echo "installed tree in a temporary prefix: all checks passed"
