#!/usr/bin/env bash
# tools/bench.sh [FILTER]: builds the benchmarks optimised in build-bench/ and runs them.
# Without a display they run under a virtual X server, as ./run.sh runs the game,
# so that the OpenGL cases give a figure too. TARNWICK_JOBS limits the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
TARNWICK_WITH_BENCH=1 ./tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=ON >/dev/null
cmake --build build-bench -j "${TARNWICK_JOBS:-$(nproc)}"

run=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] && ${run[@]+"${run[@]}"} "$b" --benchmark_filter="${1:-.}"
done
