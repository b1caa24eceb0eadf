#!/usr/bin/env bash
# Runs the fuzzers longer than the suite does (ORVANTA_FUZZ_SECONDS, a few seconds each).
# Usage: scripts/fuzz.sh [seconds each, default 600] [extra ctest arguments]
# ORVANTA_BUILD_DIR (default build) names a configured build folder.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/${ORVANTA_BUILD_DIR:-build}"
seconds="${1:-600}"
shift $(( $# < 1 ? $# : 1 ))
short="$(sed -n 's/^ORVANTA_FUZZ_SECONDS:STRING=//p' "$build/CMakeCache.txt")"
cmake -S "$here" -B "$build" -DORVANTA_FUZZ_SECONDS="$seconds" > /dev/null
# The suite's own short runs come back however this ends.
trap 'cmake -S "$here" -B "$build" -DORVANTA_FUZZ_SECONDS="${short:-5}" > /dev/null' EXIT
cd "$build"
ctest --output-on-failure -L fuzz "$@"
