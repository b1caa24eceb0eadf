#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [extra ctest arguments]
# ORVANTA_BUILD_DIR (default build) and ORVANTA_CMAKE_ARGS change the build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

bash scripts/setup.sh

build="${ORVANTA_BUILD_DIR:-build}"
jobs="$(nproc)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ORVANTA_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
