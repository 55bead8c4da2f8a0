#!/bin/sh
# Runs the program headless with the stage-select script on a save file that
# has cleared stage 03's first mission, and checks that it went from the title
# through the file select and the main menu to the stage select map, played
# stage 03, left it through the pause menu and came back to the map, the file
# still holding its rank. The run has a folder of its own (the demo data of
# the build folder, its own save folder); its pictures land in the build
# folder.
set -u
program="$1"
script="$2"
builder="$3"
build=$(pwd)
runtime=$(mktemp -d)
run=$(mktemp -d)
trap 'rm -rf "$runtime" "$run"' EXIT
export XDG_RUNTIME_DIR="$runtime"
mkdir -p "$run/resource/gd_PC"
for entry in "$build"/resource/gd_PC/*; do
    name=$(basename "$entry")
    [ "$name" = SAVEDATA ] || ln -s "$entry" "$run/resource/gd_PC/$name"
done
save="$run/resource/gd_PC/SAVEDATA"
"$builder" --save-folder "$save" ranked || { echo "no save folder"; exit 1; }
pictures="stage_select_title stage_select_file_select stage_select_main_menu stage_select_map stage_select_mission stage_select_stage stage_select_quit stage_select_back"
log=$(cd "$run" && "$program" --frames 1510 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
if [ "$modes" != "0 9 0 1 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after the stage"
    exit 1
fi
for p in $pictures; do
    [ -s "$run/$p.png" ] || { echo "no picture $p.png"; exit 1; }
    cp "$run/$p.png" "$build/$p.png"
done
if cmp -s "$run/stage_select_map.png" "$run/stage_select_stage.png"; then
    echo "the stage was not shown"
    exit 1
fi
# Stage 03's row of the record (the record stands at 10304 in the file, the
# stage rows at 56 in the record, 196 bytes each): mission 1's rank A (5).
rank=$(od -An -tu1 -j $((10304 + 56 + 196 * 3)) -N1 "$save/ZENTHRA__S01" | tr -d ' ')
if [ "$rank" != 5 ]; then
    echo "the save file no longer holds stage 03's rank (read '${rank}')"
    exit 1
fi
echo "title to stage 03 and back to the map; pictures in $build"
