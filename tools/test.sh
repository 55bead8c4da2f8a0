#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan, runs every test, then
# starts the game headless on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh build-check -DZENTHRA_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
(cd build-check && ctest --output-on-failure -j "$(nproc)")
echo "smoke run on the demo data"
(cd build-check && timeout 300 ./zenthra)
