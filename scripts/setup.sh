#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only when one is missing.
# Works as root on a fresh machine; as another user it goes through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libtbb-dev nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev libcli11-dev
  libsqlite3-dev libcpp-httplib-dev libstb-dev
  fonts-comfortaa  # the UI font, copied into the build at configure time
  clang libclang-rt-14-dev
  librecast-dev  # Detour, the crowd benchmark's reference row
  libsdl2-dev libepoxy-dev libimgui-dev  # the desktop window, GL loading, the inspector
  xvfb xauth libgl1-mesa-dri libglx-mesa0  # render tests: a virtual display with Mesa's llvmpipe
  emscripten node-acorn chromium  # the web page: its build, and its test and benchmark in headless Chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
