#!/usr/bin/env bash
# pagelamp-build over an earlier document, 200 times each (the CTest check does 20):
# builds killed with SIGKILL at random moments, and pairs of builds racing with readers
# started meanwhile and left running across them. Every reading is one whole document;
# it prints how often the old and the new one was read, and how the killed builds stood.
# Usage: tools/measure_document_builds.sh BUILD_DIR [KILL_RUNS] [RACE_PAIRS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$root/tests/builder/document_generations.sh" "${1:?build directory}" "${2:-200}" "${3:-200}"
