#!/usr/bin/env bash
# Plants one include at a time in a small copy of the source tree and runs
# the layer check on it: the includes the floor plan forbids (one stage or
# boss folder into another, a stage family up into a stage) must fail the
# check with their own message, the allowed ones must pass.
# Usage: layer_check_test.sh <repository root>
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# case name | file that includes | included file | expected: pass or the words of the fault
cases=(
    "own folder|src/stg01_Alpha/a.cpp|src/stg01_Alpha/a.h|pass"
    "family below|src/stg01_Alpha/a.cpp|src/stage_kit/family/k.h|pass"
    "lower subsystem|src/stage_kit/family/k.cpp|src/core/c.h|pass"
    "family to family|src/stage_kit/family/k.cpp|src/stage_kit/other/o.h|pass"
    "flow above stages|src/stage/s.cpp|src/stg02_Beta/b.h|pass"
    "stage into stage|src/stg01_Alpha/a.cpp|src/stg02_Beta/b.h|runs from one stage or boss folder into another"
    "twin into twin|src/stg02_Beta2P/t.cpp|src/stg02_Beta/b.h|runs from one stage or boss folder into another"
    "boss into stage|src/BossGamma/g.cpp|src/stg01_Alpha/a.h|runs from one stage or boss folder into another"
    "stage into boss|src/stg01_Alpha/a.cpp|src/BossGamma/g.h|runs from one stage or boss folder into another"
    "family up into stage|src/stage_kit/family/k.cpp|src/stg01_Alpha/a.h|runs back up the order"
    "stage up into flow|src/stg01_Alpha/a.cpp|src/stage/s.h|runs back up the order"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name from target expect <<<"$row"
    tree=$work/$RANDOM$RANDOM
    mkdir -p "$tree/tools" "$tree/platform" "$tree/engine" "$tree/port" "$tree/graphics"
    cp "$root/tools/check_layers.sh" "$tree/tools/"
    for file in src/core/c.h src/stage/s.h src/stage/s.cpp src/stage_kit/family/k.h \
        src/stage_kit/family/k.cpp src/stage_kit/other/o.h src/stg01_Alpha/a.h \
        src/stg01_Alpha/a.cpp src/stg02_Beta/b.h src/stg02_Beta2P/t.cpp \
        src/BossGamma/g.h src/BossGamma/g.cpp; do
        mkdir -p "$tree/$(dirname "$file")"
        echo "// $file" >"$tree/$file"
    done
    echo "#include \"$target\"" >>"$tree/$from"
    output=$("$tree/tools/check_layers.sh" 2>&1)
    status=$?
    if [[ $expect == pass ]]; then
        if ((status != 0)); then
            echo "FAIL $name: the check refused an allowed include: $output"
            failures=$((failures + 1))
        fi
    elif ((status == 0)) || [[ $output != *"$from -> $target $expect"* ]]; then
        echo "FAIL $name: expected '$from -> $target $expect', got (exit $status): $output"
        failures=$((failures + 1))
    fi
done

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "layer check cases: ${#cases[@]} passed"
