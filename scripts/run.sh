#!/usr/bin/env bash
# Sets up, builds and starts Orvanta. Without arguments a simulated box ("Room 101", PIN 1234) runs
# on 127.0.0.2 and announces itself to 127.0.0.1; it stops when the program ends.
# Usage: scripts/run.sh [--box <address of a real box>] [extra orvanta-boxsim options...]
# ORVANTA_BUILD_DIR (default build) and ORVANTA_CMAKE_ARGS change the build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

real_box=""
if [ "${1:-}" = "--box" ]; then
  real_box="${2:?an address after --box}"
  shift 2
fi

bash scripts/setup.sh

build="${ORVANTA_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ORVANTA_CMAKE_ARGS:-}
cmake --build "$build" -j "$(nproc)" --target Orvanta orvanta-boxsim

sim_pid=""
stop_sim() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap stop_sim EXIT INT TERM

if [ -z "$real_box" ]; then
  "$build/bin/orvanta-boxsim" --address 127.0.0.2 --name "Room 101" --pin 1234 \
    --announce 127.0.0.1:9075 "$@" &
  sim_pid=$!
  echo "run: simulated box \"Room 101\" on 127.0.0.2 (PIN 1234)"
else
  echo "run: using the box at $real_box"
fi

"$build/bin/Orvanta"
