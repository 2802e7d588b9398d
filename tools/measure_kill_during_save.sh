#!/usr/bin/env bash
# SIGKILL at random moments of a run of SAVEs in tmux, 100 times (the CTest check
# does 20): how many files opened afterwards, how many had their record count match
# their length exactly or with one cut record past it, and how many SAVEs seen to
# return were missing (always 0, or the run fails naming it).
# Usage: tools/measure_kill_during_save.sh BUILD_DIR [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$root/tests/e2e/kill_during_save.sh" "${1:?build directory}" "${2:-100}"
