#!/usr/bin/env bash
# Plants one include at a time in a small copy of the source tree and runs
# the layer check on it: the includes the floor plan forbids (one stage or
# boss folder into another, a stage family up into a stage, a pet-world
# sub-folder up into a higher one) must fail the check with their own
# message, the allowed ones must pass.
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
    "pet: own sub-folder|src/petworld/creature/c.cpp|src/petworld/creature/c.h|pass"
    "pet: hook registered from above|src/petworld/behavior/b.cpp|src/petworld/creature/c.h|pass"
    "pet: module over the state|src/petworld/module/m.cpp|src/petworld/world/w.h|pass"
    "pet: shared header from below|src/petworld/world/w.cpp|src/petworld/pet_activities.h|pass"
    "pet: place to lower place|src/petworld/stg_entrance/e.cpp|src/petworld/stg_race/r.h|pass"
    "pet: lower subsystem|src/petworld/world/w.cpp|src/core/c.h|pass"
    "pet: creature up into behaviour|src/petworld/creature/c.cpp|src/petworld/behavior/b.h|runs back up the order of src/petworld/ sub-folders"
    "pet: state up into module|src/petworld/world/w.cpp|src/petworld/module/m.h|runs back up the order of src/petworld/ sub-folders"
    "pet: place up into place|src/petworld/stg_race/r.cpp|src/petworld/stg_entrance/e.h|runs back up the order of src/petworld/ sub-folders"
    "pet: shared header up|src/petworld/pet_activities.h|src/petworld/world/w.h|runs back up the order of src/petworld/ sub-folders"
    "pet: sub-folder without a rank|src/petworld/annex/x.cpp|src/petworld/world/w.h|is in a sub-folder that the order of src/petworld/ does not name"
    "pet: loose file at the top|src/petworld/loose.cpp|src/petworld/world/w.h|is a loose file at the top of src/petworld/"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name from target expect <<<"$row"
    tree=$work/$RANDOM$RANDOM
    mkdir -p "$tree/tools" "$tree/platform" "$tree/engine" "$tree/port" "$tree/graphics"
    cp "$root/tools/check_layers.sh" "$tree/tools/"
    for file in src/core/c.h src/stage/s.h src/stage/s.cpp src/stage_kit/family/k.h \
        src/stage_kit/family/k.cpp src/stage_kit/other/o.h src/stg01_Alpha/a.h \
        src/stg01_Alpha/a.cpp src/stg02_Beta/b.h src/stg02_Beta2P/t.cpp \
        src/BossGamma/g.h src/BossGamma/g.cpp src/petworld/pet_activities.h src/petworld/world/w.h \
        src/petworld/world/w.cpp src/petworld/creature/c.h src/petworld/creature/c.cpp \
        src/petworld/behavior/b.h src/petworld/behavior/b.cpp src/petworld/stg_race/r.h \
        src/petworld/stg_race/r.cpp src/petworld/stg_entrance/e.h src/petworld/stg_entrance/e.cpp \
        src/petworld/module/m.h src/petworld/module/m.cpp; do
        mkdir -p "$tree/$(dirname "$file")"
        echo "// $file" >"$tree/$file"
    done
    mkdir -p "$(dirname "$tree/$from")"
    echo "#include \"$target\"" >>"$tree/$from"
    output=$("$tree/tools/check_layers.sh" 2>&1)
    status=$?
    if [[ $expect == pass ]]; then
        if ((status != 0)); then
            echo "FAIL $name: the check refused an allowed include: $output"
            failures=$((failures + 1))
        fi
    else
        # A fault about an include names both ends; one about a file names it.
        want="$from -> $target $expect"
        [[ $expect == is\ * ]] && want="$from $expect"
        if ((status == 0)) || [[ $output != *"$want"* ]]; then
            echo "FAIL $name: expected '$want', got (exit $status): $output"
            failures=$((failures + 1))
        fi
    fi
done

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo "layer check cases: ${#cases[@]} passed"
