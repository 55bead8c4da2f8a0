#!/usr/bin/env bash
# Builds everything in Debug with AddressSanitizer and UBSan, warnings as
# errors, checks the layers and the provisional bodies, and runs every test
# program whole (split into shards that run side by side, see
# tests/CMakeLists.txt) and the program itself headless on the demo data.
# Prints the wall time of each phase at the end, also when a phase fails, and
# the CPU time (user and system) its programs took: on a busy machine the
# CPU time is the figure that does not depend on what else runs.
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
phase_cpus=()
phase_name=""
phase_start=0
phase_cpu_start=0
times_file=$(mktemp)
now_ms() { date +%s%3N; }
seconds() { printf '%d.%d' $(($1 / 1000)) $(($1 % 1000 / 100)); }
# Sets cpu to the user and system time, in ms, of the programs this script
# has waited for (the times builtin must run in this shell, not a subshell).
cpu=0
cpu_ms() {
    local user sys t s
    times > "$times_file"
    read -r user sys < <(tail -n 1 "$times_file")
    cpu=0
    for t in "$user" "$sys"; do  # 1m2.345s
        t=${t%s}
        s=${t#*m}
        cpu=$((cpu + 10#${t%%m*} * 60000 + 10#${s/./}))
    done
}
phase() {
    if [ -n "$phase_name" ]; then
        cpu_ms
        phase_names+=("$phase_name")
        phase_times+=($(($(now_ms) - phase_start)))
        phase_cpus+=($((cpu - phase_cpu_start)))
    fi
    phase_name=$1
    phase_start=$(now_ms)
    cpu_ms
    phase_cpu_start=$cpu
}
report() {
    local status=$? failed=$phase_name total=0 total_cpu=0 i
    phase ""
    rm -f "$times_file"
    echo
    echo "phase times (${build}, $(nproc) cores): wall, and CPU time of its programs"
    for i in "${!phase_names[@]}"; do
        printf '  %-14s %7s s %8s s\n' "${phase_names[$i]}" "$(seconds "${phase_times[$i]}")" \
               "$(seconds "${phase_cpus[$i]}")"
        total=$((total + phase_times[i]))
        total_cpu=$((total_cpu + phase_cpus[i]))
    done
    printf '  %-14s %7s s %8s s\n' "total" "$(seconds "$total")" "$(seconds "$total_cpu")"
    [ "$status" -eq 0 ] || echo "failed in: $failed"
}
trap report EXIT

phase packages
./tools/install-deps.sh --tests
phase configure
# The checked build is compiled by clang (the tests' packages bring it): under
# both sanitizers it compiles the libraries in about half the time g++ takes.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTHRA_SANITIZE=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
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
