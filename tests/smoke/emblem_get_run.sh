#!/bin/sh
# Runs the program headless with the emblem-get script on a save file whose
# emblem count lags behind its ranks, and checks that the clear of stage 03
# led through the emblem screen (the emblem module found, two different
# pictures of it, neither the result's) back to the map. The run has a folder
# of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" emblem
pictures="stage_select_result emblem_get_60 emblem_get_200 emblem_get_map"
play_script 3810
if echo "$log" | grep -q 'no module "EMBLEMGET"'; then
    echo "the emblem module was not found"
    exit 1
fi
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the map after each stage"
    exit 1
fi
for p in $pictures; do
    [ -s "$run/$p.png" ] || { echo "no picture $p.png"; exit 1; }
done
for pair in "emblem_get_60 emblem_get_200" "stage_select_result emblem_get_60" "emblem_get_200 emblem_get_map"; do
    set -- $pair
    if cmp -s "$run/$1.png" "$run/$2.png"; then
        echo "$1 and $2 show the same picture"
        exit 1
    fi
done
for p in emblem_get_60 emblem_get_200 emblem_get_map; do cp "$run/$p.png" "$build/$p.png"; done
echo "stage 03 cleared, the emblem screen, and the map again; pictures in $build"
