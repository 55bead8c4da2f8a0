#!/usr/bin/env bash
# Runs one shard of a test program (GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX
# come from the environment). When it fails, names each test that failed, or
# the one that was running when the program died, with the command that runs
# it alone.
# Usage: run_shard.sh <test program> [arguments...]
set -u
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] && exit 0

failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\.[A-Za-z0-9_/]*\).*/\1/p' "$log" | sort -u)
if [ -z "$failed" ]; then
    # Died inside a test: the last one started has no result line.
    last=$(sed -n 's/^\[ RUN      \] //p' "$log" | tail -1)
    if [ -n "$last" ] && ! grep -qF -e "[       OK ] $last " -e "[  SKIPPED ] $last " "$log"; then
        echo "died in $last (exit status $status)"
        failed=$last
    fi
fi
for test in $failed; do
    echo "run alone: $program --gtest_filter=$test"
done
exit "$status"
