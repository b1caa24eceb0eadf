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
cmake --build "$build" -j "$(nproc)" --target Orvanta orvanta-boxsim orvanta-cloudsim

sim_pid=""
cloud_pid=""
cloud_dir=""
stop_sim() {
  for pid in "$sim_pid" "$cloud_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  if [ -n "$cloud_dir" ]; then rm -rf "$cloud_dir"; fi
}
trap stop_sim EXIT INT TERM

if [ -z "$real_box" ]; then
  # The simulated cloud beside the box: a fresh sandbox and a password made for this run, handed to
  # both simulators through the environment only.
  cloud_dir="$(mktemp -d)"
  cloud_port=9080
  ORVANTA_CLOUD_PASSWORD="$(head -c 18 /dev/urandom | base64)"
  export ORVANTA_CLOUD_PASSWORD
  "$build/bin/orvanta-cloudsim" --address 127.0.0.1 --port "$cloud_port" --sandbox "$cloud_dir/files" \
    --account room101 &
  cloud_pid=$!
  echo "run: simulated cloud on http://127.0.0.1:$cloud_port/api"
  "$build/bin/orvanta-boxsim" --address 127.0.0.2 --name "Room 101" --pin 1234 \
    --announce 127.0.0.1:9075 --cloud "http://127.0.0.1:$cloud_port/api" --cloud-account room101 "$@" &
  sim_pid=$!
  unset ORVANTA_CLOUD_PASSWORD  # the program holds no cloud credential
  echo "run: simulated box \"Room 101\" on 127.0.0.2 (PIN 1234)"
else
  echo "run: using the box at $real_box"
fi

"$build/bin/Orvanta"
