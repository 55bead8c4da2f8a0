#!/usr/bin/env bash
# Compiles one test source with clang++ in place of the project's compiler.
# Called as a compiler launcher:
#   clang_test_compile.sh <compiler cache or "-"> <clang++> <project compiler> <arguments...>
# Unoptimised and under both sanitizers, clang compiles a batch of test files
# in half the time g++ takes. Its objects call the same sanitizer runtime
# entry points, and the program is still linked by the project's compiler
# with that compiler's runtime. Arguments only g++ knows are dropped.
set -euo pipefail
cache=$1 clang=$2
shift 3
args=()
for arg in "$@"; do
    case "$arg" in
        -Wno-subobject-linkage) ;;
        *) args+=("$arg") ;;
    esac
done
if [ "$cache" = - ]; then
    exec "$clang" "${args[@]}"
fi
exec "$cache" "$clang" "${args[@]}"
