#!/usr/bin/env bash
# tools/fuzz.sh TARGET SECONDS: builds the libFuzzer targets with clang in
# build-fuzz/ and runs one of them for the given time. Without arguments it lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
TARNWICK_WITH_FUZZ=1 ./tools/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
if [ $# -lt 1 ]; then
  ls build-fuzz/fuzz | grep '^fuzz_' || true
  exit 0
fi
target=$1; seconds=${2:-60}
corpus=build-fuzz/corpus/$target
mkdir -p "$corpus"
seeds=fuzz/seeds/$target
[ -d "$seeds" ] || seeds=""
build-fuzz/fuzz/"$target" -max_total_time="$seconds" "$corpus" $seeds
