#!/usr/bin/env bash
# Installs what is missing, builds the game (optimised, in build-run/) and
# starts it from its game folder. Without a display it runs under a virtual X
# server. Arguments go to the game, for example `./run.sh -reset`; TARNWICK_JOBS
# limits the parallel build jobs.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_SANITIZE=OFF -DTARNWICK_TESTS=OFF
cmake --build build-run -j "${TARNWICK_JOBS:-$(nproc)}" --target tarnwick

cd build-run/game
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./tarnwick "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" ./tarnwick "$@"
