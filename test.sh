#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer, LeakSanitizer,
# UBSan) and runs every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

export TARNWICK_HEADLESS=1
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

jobs=${TARNWICK_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON -DTARNWICK_TESTS=ON
cmake --build build -j "$jobs"
cd build
# Some tests still follow the machine's load: every order, a computer
# player's too, runs a command delay after it is given, and the host adapts
# that delay to the lag the machines measure, so a loaded machine plays the
# same orders at other steps (the host's recording replays exactly, its orders
# being in the packets); and a few drawn runs give the computers more steps
# the slower the machine. A test that fails is run once more before it
# counts; one that fails twice fails the run.
ctest --output-on-failure -j "$jobs" --repeat until-pass:2 "$@"
