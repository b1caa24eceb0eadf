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
app_pid=""
stop_sim() {
  for pid in "$app_pid" "$sim_pid" "$cloud_pid" "$rtsp_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  if [ -n "$cloud_dir" ]; then rm -rf "$cloud_dir"; fi
}
trap stop_sim EXIT
trap 'stop_sim; exit 130' INT
trap 'stop_sim; exit 143' TERM
# The simulators end with this script even when it is killed and its trap never runs.
export ORVANTA_SIM_PARENT_PID=$$

if [ -z "$real_box" ]; then
  # The simulated cloud beside the box: a fresh sandbox and a password made for this run, handed to
  # both simulators through the environment only.
  cloud_dir="$(mktemp -d)"
  cloud_port=9080
  ORVANTA_CLOUD_PASSWORD="$(head -c 18 /dev/urandom | base64)"
  export ORVANTA_CLOUD_PASSWORD
  # The teacher's cloud login: ORVANTA_TEACHER_PASSWORD when set, else one made for this run and kept
  # in a file that only this user can read (never printed).
  if [ -z "${ORVANTA_TEACHER_PASSWORD:-}" ]; then
    ORVANTA_TEACHER_PASSWORD="$(head -c 12 /dev/urandom | base64)"
    (umask 077 && printf '%s\n' "$ORVANTA_TEACHER_PASSWORD" > "$cloud_dir/teacher-password")
    teacher_note="its password is in $cloud_dir/teacher-password while the run lasts"
  else
    teacher_note="its password is ORVANTA_TEACHER_PASSWORD"
  fi
  export ORVANTA_TEACHER_PASSWORD
  "$build/bin/orvanta-cloudsim" --address 127.0.0.1 --port "$cloud_port" --sandbox "$cloud_dir/files" \
    --account room101 --teacher teacher &
  cloud_pid=$!
  echo "run: simulated cloud on http://127.0.0.1:$cloud_port/api; teacher account \"teacher\" ($teacher_note)"
  # The program's settings for this run: the user's own, with the cloud addresses of the simulator.
  settings_file="${ORVANTA_SETTINGS_FILE:-$HOME/.local/share/Orvanta/LocalSettings.json}"
  run_settings="$cloud_dir/LocalSettings.json"
  python3 - "$settings_file" "$run_settings" "http://127.0.0.1:$cloud_port" <<'PY'
import json, os, sys
source, target, root = sys.argv[1:4]
try:
    with open(source, encoding="utf-8") as fh:
        settings = json.load(fh)
except (OSError, ValueError):
    settings = {}
settings.update({"CloudServerUrl": root + "/api", "ModeTallimerCloudFront": root + "/pages/front",
                 "ModeLessonStatisticsUrl": root + "/pages/statistics",
                 "ModePersonalCenterUrl": root + "/pages/personal"})
fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
with os.fdopen(fd, "w", encoding="utf-8") as fh:
    json.dump(settings, fh, indent=2)
PY
  export ORVANTA_SETTINGS_FILE="$run_settings"
  # A network camera of the box: the RTSP test server on 127.0.0.1, behind an account whose
  # password is made for this run and reaches the box through the environment only.
  ORVANTA_CAMERA_PASSWORD="$(head -c 12 /dev/urandom | base64)"
  export ORVANTA_CAMERA_PASSWORD
  rtsp_out="$(mktemp)"
  # The camera shows the board and the teacher (drawn by the simulated box), at each stream's size.
  camera_view="$cloud_dir/camera-view.png"
  camera_view_sub="$cloud_dir/camera-view-sub.png"
  "$build/bin/orvanta-boxsim" --draw-camera-view "$camera_view" --size 1280x720
  "$build/bin/orvanta-boxsim" --draw-camera-view "$camera_view_sub" --size 640x360
  "$build/bin/rtsp_test_server" --picture "$camera_view" --mount cam1 teacher env:ORVANTA_CAMERA_PASSWORD 1280x720 \
    --picture "$camera_view_sub" --mount cam1_SUB teacher env:ORVANTA_CAMERA_PASSWORD 640x360 > "$rtsp_out" &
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
  # The box's folder (its files, and what a box keeps across restarts: this computer's pairing,
  # sessions, settings) outlives the run, as the program's own data does, so that the next run
  # meets the same box; never in the checkout. ORVANTA_RUN_BOX_DIR names another.
  box_dir="${ORVANTA_RUN_BOX_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/orvanta/room-101}"
  mkdir -p "$box_dir"
  chmod 700 "$box_dir"
  "$build/bin/orvanta-boxsim" --address 127.0.0.2 --name "Room 101" --pin 1234 \
    --announce 127.0.0.1:9075 --cloud "http://127.0.0.1:$cloud_port/api" --cloud-account room101 \
    --sandbox "$box_dir" "${camera_args[@]}" "$@" &
  sim_pid=$!
  unset ORVANTA_CLOUD_PASSWORD ORVANTA_CAMERA_PASSWORD ORVANTA_TEACHER_PASSWORD  # the program holds none
  unset ORVANTA_SIM_PARENT_PID
  echo "run: simulated box \"Room 101\" on 127.0.0.2 (PIN 1234)"
else
  echo "run: using the box at $real_box"
fi

# The program runs beside its helpers; a helper that ends before it is reported at once, with its
# exit status (or the signal that ended it).
"$build/bin/Orvanta" &
app_pid=$!
describe() {
  if [ "$1" -gt 128 ]; then
    echo "signal $(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"
  else
    echo "exit status $1"
  fi
}
app_status=0
while :; do
  # Two that end in one moment may be reaped together, and "wait -n" then reports only one of them:
  # a program that is gone already is collected by its own pid.
  if ! kill -0 "$app_pid" 2>/dev/null; then
    set +e
    wait "$app_pid"
    app_status=$?
    set -e
    app_pid=""
    break
  fi
  ended=""
  set +e
  wait -n -p ended
  status=$?
  set -e
  if [ -z "${ended:-}" ] || [ "$ended" = "$app_pid" ]; then
    app_status=$status
    app_pid=""
    break
  fi
  case "$ended" in
    "$sim_pid") echo "run: the simulated box ended while the program runs: $(describe "$status")" >&2; sim_pid="" ;;
    "$cloud_pid") echo "run: the simulated cloud ended while the program runs: $(describe "$status")" >&2; cloud_pid="" ;;
    "$rtsp_pid") echo "run: the camera's RTSP server ended while the program runs: $(describe "$status")" >&2; rtsp_pid="" ;;
  esac
done
exit "$app_status"
