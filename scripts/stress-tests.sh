#!/usr/bin/env bash
# Flakiness check: runs every test of a built folder N times, with more tests at once than cores;
# a test that fails is not run again and is listed at the end. The fuzzers are left out
# (scripts/fuzz.sh runs them).
# Usage: scripts/stress-tests.sh [N, default 5] [parallel tests, default twice the cores] [extra ctest arguments]
# ORVANTA_BUILD_DIR (default build) names the build folder; build it first (scripts/test.sh).
# The tests bind loopback addresses: on a machine other suites also use, run it as
#   unshare -n sh -c 'ip link set lo up && scripts/stress-tests.sh 5 16'
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
jobs="${2:-$(( $(nproc) * 2 ))}"
shift $(( $# < 2 ? $# : 2 ))
cd "$here/${ORVANTA_BUILD_DIR:-build}"
ctest --output-on-failure -j "$jobs" --repeat until-fail:"$rounds" -LE fuzz "$@"
