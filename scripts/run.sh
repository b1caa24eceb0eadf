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
cmake --build "$build" -j "$(nproc)" --target Orvanta orvanta-boxsim orvanta-cloudsim rtsp_test_server

sim_pid=""
cloud_pid=""
cloud_dir=""
rtsp_pid=""
stop_sim() {
  for pid in "$sim_pid" "$cloud_pid" "$rtsp_pid"; do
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
  # A network camera of the box: the RTSP test server on 127.0.0.1, behind an account whose
  # password is made for this run and reaches the box through the environment only.
  ORVANTA_CAMERA_PASSWORD="$(head -c 12 /dev/urandom | base64)"
  export ORVANTA_CAMERA_PASSWORD
  rtsp_out="$(mktemp)"
  "$build/bin/rtsp_test_server" --mount cam1 teacher env:ORVANTA_CAMERA_PASSWORD 1280x720 \
    --mount cam1_SUB teacher env:ORVANTA_CAMERA_PASSWORD 640x360 > "$rtsp_out" &
  rtsp_pid=$!
  camera_args=()
  for _ in $(seq 1 100); do
    rtsp_port="$(sed -n 's/^PORT \([0-9]*\)$/\1/p' "$rtsp_out")"
    if [ -n "$rtsp_port" ]; then
      camera_args=(--camera "rtsp://127.0.0.1:$rtsp_port/cam1" --camera-account teacher)
      echo "run: camera on rtsp://127.0.0.1:$rtsp_port/cam1 (surface 1)"
      break
    fi
    sleep 0.1
  done
  rm -f "$rtsp_out"
  "$build/bin/orvanta-boxsim" --address 127.0.0.2 --name "Room 101" --pin 1234 \
    --announce 127.0.0.1:9075 --cloud "http://127.0.0.1:$cloud_port/api" --cloud-account room101 \
    "${camera_args[@]}" "$@" &
  sim_pid=$!
  unset ORVANTA_CLOUD_PASSWORD ORVANTA_CAMERA_PASSWORD  # the program holds neither credential
  echo "run: simulated box \"Room 101\" on 127.0.0.2 (PIN 1234)"
else
  echo "run: using the box at $real_box"
fi

"$build/bin/Orvanta"
