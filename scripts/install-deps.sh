#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Lumenforge.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config make
  libglfw3-dev libepoxy-dev libglm-dev
  libassimp-dev assimp-utils
  libstb-dev nlohmann-json3-dev libspdlog-dev
  liblua5.4-dev libimgui-dev libfreetype-dev
  libsdl2-dev libsdl2-mixer-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils libx11-dev
  mesa-utils libgl1-mesa-dri
  clang libclang-rt-14-dev libfuzzer-14-dev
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
