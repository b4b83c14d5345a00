#!/usr/bin/env bash
# tools/bench.sh [FILTER]: builds the benchmarks optimised in build-bench/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] && "$b" --benchmark_filter="${1:-.}"
done
