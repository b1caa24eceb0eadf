#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Idempotent: does nothing when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config python3 git
  qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins qtwebengine5-dev libqt5webchannel5-dev
  libqt5svg5-dev qttools5-dev-tools libqt5sql5-sqlite
  libavcodec-dev libavformat-dev libavutil-dev libavdevice-dev libswscale-dev libswresample-dev ffmpeg
  xvfb xauth x11-apps xdotool imagemagick librsvg2-bin fonts-dejavu-core
  libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libgstrtspserver-1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  libxcb1-dev libxcb-damage0-dev libxcb-xfixes0-dev pulseaudio
  libcpp-httplib-dev zlib1g-dev libsodium-dev
  fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
