#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UBSan, warnings as
# errors, checks the layers and the provisional bodies, and runs every test:
# each test on its own under CTest, then each test program whole in one
# process (so that state one test leaves behind cannot hide), the last CTest
# entries start the game headless on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh build-check -DCMAKE_BUILD_TYPE=Debug -DZENTHRA_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
./tools/check_layers.sh build-check
./tools/check_provisional.sh
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-check
ctest --output-on-failure -j "$(nproc)"
for program in tests/*_tests; do
    echo "whole run: $program"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --gtest_brief=1
done
