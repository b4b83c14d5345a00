#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the content tools need.
# Quick when everything is already there: it only calls apt-get for what is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libopenal-dev libsndfile1-dev libenet-dev libircclient-dev liblua5.1-0-dev
  libpng-dev zlib1g-dev libgl-dev libfreetype-dev libsquish-dev
  fonts-dejavu-core fonts-dejavu-extra xvfb xauth xdotool x11-utils xfonts-base python3
  ngircd
)
if [ "${TARNWICK_WITH_FUZZ:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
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
