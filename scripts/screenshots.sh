#!/usr/bin/env bash
# Retakes every picture in docs/ under Xvfb with the screenshot tools of tests/, each against its own
# simulated box on a loopback address. Every tool also checks its windows for clipped text and fails
# when a label or button cuts its text.
# Usage: scripts/screenshots.sh [tool ...]   (no arguments: all of them)
# ORVANTA_BUILD_DIR (default build) names the build. Run it inside a private network namespace when
# other programs on this computer use the same loopback addresses:
#   unshare -rn sh -c 'ip link set lo up && scripts/screenshots.sh'
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
build="${ORVANTA_BUILD_DIR:-build}"
bin="$build/bin"
docs=docs

tools=(apps_windows camera_window_shot camera_list_window camera_settings_window cloud_files_shot
       cloud_space_window cloud_window_shot device_inspect_shot main_window_shot home_window_shot
       live_display_window operate_layer_window navigation_shots share_shots settings_window
       group_settings_window extend_settings_window display_settings_window source_files_shot
       lesson_statistics_shots
       source_groups_shot source_panel_shot web_pages_shots classroom_shots school_platform_shots
       network_settings_window network_v7_window questions_shots pens_settings_window sign_in_shots
       system_settings_window cloud_account_shots personal_settings_window online_room_shots
       remote_edit_shots servers_settings_window write_board_shots course_pages_shots
       media_settings_window login_window)
if [ $# -gt 0 ]; then tools=("$@"); fi

targets=()
for t in "${tools[@]}"; do
  case "$t" in
    login_window) targets+=(Orvanta orvanta-boxsim) ;;
    camera_window_shot) targets+=("$t" rtsp_test_server) ;;
    *) targets+=("$t") ;;
  esac
done
# A build folder configured without the tools (as CI configures it) gets them back.
if grep -q "^ORVANTA_BUILD_TOOLS:BOOL=OFF" "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$build" -DORVANTA_BUILD_TOOLS=ON >/dev/null
fi
cmake --build "$build" -j3 --target "${targets[@]}"

# The web pages need the engine without its sandbox when run as root (as the tests do).
export QTWEBENGINE_DISABLE_SANDBOX=1
# Under Xvfb whatever platform the caller's shell names (tests run offscreen, with other fonts and sizes).
xvfb() { QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$@"; }

# The login window of the program itself, listing two simulated boxes that announce themselves:
# Room 101, logged in to yesterday (a recent box), and Room 102, never logged in to.
login_window() {
  local tmp
  tmp="$(mktemp -d)"
  python3 - "$tmp/data/Orvanta" <<'PY'
import json, os, sqlite3, sys, time
os.makedirs(sys.argv[1], exist_ok=True)
db = sqlite3.connect(os.path.join(sys.argv[1], "Orvanta.db"))
db.execute("CREATE TABLE IF NOT EXISTS boxes (hwid TEXT PRIMARY KEY, record TEXT NOT NULL, "
           "connect_time INTEGER NOT NULL)")
record = {"HWId": "SIM-ROOM-101", "FriendName": "Room 101", "Ipv4": "127.0.0.2"}
db.execute("INSERT INTO boxes VALUES (?, ?, ?)",
           (record["HWId"], json.dumps(record), int(time.time() * 1000) - 24 * 3600 * 1000))
db.commit()
PY
  HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" \
    xvfb sh -c '
      mkdir -p "$3/101" "$3/102"
      "$1/orvanta-boxsim" --address 127.0.0.2 --name "Room 101" --hwid SIM-ROOM-101 --pin 1234 \
        --announce 127.0.0.1:9075 --sandbox "$3/101" &
      sim1=$!
      "$1/orvanta-boxsim" --address 127.0.0.3 --name "Room 102" --hwid SIM-ROOM-102 --pin 1234 \
        --announce 127.0.0.1:9075 --sandbox "$3/102" &
      sim2=$!
      "$1/Orvanta" &
      app=$!
      id=""
      for _ in $(seq 1 100); do
        id="$(xdotool search --onlyvisible --class Orvanta 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && break
        sleep 0.1
      done
      # The boxes announce themselves every few seconds; wait for their cards.
      sleep 6
      status=1
      if [ -n "$id" ]; then import -window "$id" "$2" && status=0; fi
      kill "$app" "$sim1" "$sim2" 2>/dev/null || true
      wait "$app" "$sim1" "$sim2" 2>/dev/null || true
      exit $status
    ' sh "$bin" "$docs/login-window.png" "$tmp/box"
  rm -rf "$tmp"
}

run() {
  case "$1" in
    apps_windows) xvfb "$bin/apps_windows" --out "$docs" ;;
    camera_window_shot)
      xvfb "$bin/camera_window_shot" --rtsp-server "$bin/rtsp_test_server" --out "$docs/camera" ;;
    camera_list_window) xvfb "$bin/camera_list_window" --out "$docs" ;;
    camera_settings_window) xvfb "$bin/camera_settings_window" --out "$docs" ;;
    cloud_files_shot) xvfb "$bin/cloud_files_shot" --out "$docs" ;;
    cloud_space_window) xvfb "$bin/cloud_space_window" --out "$docs" ;;
    cloud_window_shot) xvfb "$bin/cloud_window_shot" --out "$docs" ;;
    device_inspect_shot) xvfb "$bin/device_inspect_shot" --out "$docs/device-inspect" ;;
    main_window_shot)
      xvfb "$bin/main_window_shot" --out "$docs/main-window.png"
      xvfb "$bin/main_window_shot" --cast-list --out "$docs/main-window-cast-list.png" ;;
    home_window_shot) xvfb "$bin/home_window_shot" --out "$docs/home-window" ;;
    live_display_window) xvfb "$bin/live_display_window" --out "$docs/live-display.png" ;;
    operate_layer_window)
      xvfb "$bin/operate_layer_window" --out "$docs/live-display-toolbar.png" ;;
    navigation_shots) xvfb "$bin/navigation_shots" --out "$docs" ;;
    share_shots) xvfb "$bin/share_shots" --out "$docs" ;;
    settings_window) xvfb "$bin/settings_window" --out "$docs" ;;
    group_settings_window) xvfb "$bin/group_settings_window" --out "$docs" ;;
    extend_settings_window) xvfb "$bin/extend_settings_window" --out "$docs" ;;
    display_settings_window) xvfb "$bin/display_settings_window" --out "$docs" ;;
    media_settings_window) xvfb "$bin/media_settings_window" --out "$docs" ;;
    network_settings_window) xvfb "$bin/network_settings_window" --out "$docs" ;;
    network_v7_window) xvfb "$bin/network_v7_window" --out "$docs" ;;
    pens_settings_window) xvfb "$bin/pens_settings_window" --out "$docs" ;;
    system_settings_window) xvfb "$bin/system_settings_window" --out "$docs" ;;
    servers_settings_window) xvfb "$bin/servers_settings_window" --out "$docs" ;;
    personal_settings_window) xvfb "$bin/personal_settings_window" --out "$docs" ;;
    source_files_shot) xvfb "$bin/source_files_shot" --out "$docs/source-files" ;;
    source_groups_shot) xvfb "$bin/source_groups_shot" --out "$docs/source-groups" ;;
    source_panel_shot) xvfb "$bin/source_panel_shot" --out "$docs/source-bookmarks" ;;
    web_pages_shots) xvfb "$bin/web_pages_shots" --out "$docs" ;;
    classroom_shots) xvfb "$bin/classroom_shots" --out "$docs" ;;
    school_platform_shots) xvfb "$bin/school_platform_shots" --out "$docs" ;;
    questions_shots) xvfb "$bin/questions_shots" --out "$docs" ;;
    write_board_shots) xvfb "$bin/write_board_shots" --out "$docs" ;;
    sign_in_shots) xvfb "$bin/sign_in_shots" --out "$docs" ;;
    online_room_shots) xvfb "$bin/online_room_shots" --out "$docs" ;;
    remote_edit_shots) xvfb "$bin/remote_edit_shots" --out "$docs" ;;
    cloud_account_shots) xvfb "$bin/cloud_account_shots" --out "$docs" ;;
    course_pages_shots) xvfb "$bin/course_pages_shots" --out "$docs" ;;
    lesson_statistics_shots) xvfb "$bin/lesson_statistics_shots" --out "$docs" ;;
    login_window) login_window ;;
    *) echo "screenshots: no tool named $1" >&2; return 2 ;;
  esac
}

failed=()
for t in "${tools[@]}"; do
  echo "screenshots: $t"
  if ! run "$t"; then failed+=("$t"); fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "screenshots: failed: ${failed[*]}" >&2
  exit 1
fi
echo "screenshots: all pictures retaken in $docs/"
