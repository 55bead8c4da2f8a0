#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UBSan and runs every
# test; the last test starts the game headless on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh build-check -DCMAKE_BUILD_TYPE=Debug -DZENTHRA_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-check
ctest --output-on-failure -j "$(nproc)"
