#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the content tools need.
# Quick when everything is already there: it only calls apt-get for what is missing.
set -euo pipefail

# The build: compilers, the libraries the game links, and those of the content
# tools (FreeType for the font baker, libsquish for the DDS writer).
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libopenal-dev libsndfile1-dev libenet-dev libircclient-dev liblua5.1-0-dev
  libpng-dev libgl-dev libfreetype-dev libsquish-dev
  fonts-dejavu-core fonts-dejavu-extra
)
# The tests: GoogleTest, the virtual X server with its core fonts, the X tools
# and ImageMagick that the walks drive and read the window with, Python for
# the checks' scripts, the validators of the installed desktop files and
# manual page, and the IRC server of the chat tests.
PACKAGES+=(
  libgtest-dev libgmock-dev
  xvfb xauth xfonts-base xdotool x11-utils x11-xserver-utils x11-xkb-utils imagemagick python3
  desktop-file-utils appstream man-db
  ngircd
)
if [ "${TARNWICK_WITH_FUZZ:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [ "${TARNWICK_WITH_BENCH:-0}" = 1 ]; then
  PACKAGES+=(libbenchmark-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
