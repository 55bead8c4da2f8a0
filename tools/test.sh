#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UBSan, warnings as
# errors, checks the layers and the provisional bodies, and runs every test
# program whole (split into shards that run side by side, see
# tests/CMakeLists.txt) and the program itself headless on the demo data.
# Prints the wall time of each phase at the end, also when a phase fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-check

# The compiler cache serves every clone on this machine: paths are taken
# relative to the clone, and the objects do not record where it stood.
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

phase_names=()
phase_times=()
phase_name=""
phase_start=0
now_ms() { date +%s%3N; }
seconds() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }
phase() {
    if [ -n "$phase_name" ]; then
        phase_names+=("$phase_name")
        phase_times+=($(($(now_ms) - phase_start)))
    fi
    phase_name=$1
    phase_start=$(now_ms)
}
report() {
    local status=$? failed=$phase_name total=0 i
    phase ""
    echo
    echo "phase times (${build}, $(nproc) cores):"
    for i in "${!phase_names[@]}"; do
        printf '  %-14s %7s s\n' "${phase_names[$i]}" "$(seconds "${phase_times[$i]}")"
        total=$((total + phase_times[i]))
    done
    printf '  %-14s %7s s\n' "total" "$(seconds "$total")"
    [ "$status" -eq 0 ] || echo "failed in: $failed"
}
trap report EXIT

phase packages
./tools/install-deps.sh --tests
phase configure
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTHRA_SANITIZE=ON \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
phase build
cmake --build "$build" -j "$(nproc)"
phase "layer check"
./tools/check_layers.sh "$build"
./tools/check_provisional.sh

export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
phase tests
ctest --output-on-failure -j "$(nproc)" -L unit
phase "program runs"
ctest --output-on-failure -j "$(nproc)" -L program
phase ""
