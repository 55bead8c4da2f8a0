#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: install-deps.sh [--tests]
set -euo pipefail
packages=(
  cmake ninja-build g++ ccache pkg-config lld
  libsdl2-dev libgl-dev libegl-dev libtinyxml2-dev libpng-dev zlib1g-dev
  libopenal-dev libavcodec-dev libavformat-dev libswresample-dev libswscale-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  gcc-mingw-w64-i686
)
# "--tests": also what only the tests use (an X server for the window's runs,
# and clang, which compiles the test sources of the checked build).
if [ "${1:-}" = --tests ]; then
  packages+=(xvfb clang)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
