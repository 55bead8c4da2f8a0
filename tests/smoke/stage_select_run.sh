#!/bin/sh
# Runs the program headless with the stage-select script on a save file that
# has cleared stage 03's first mission, and checks that it went from the title
# through the file select and the main menu to the stage select map, played
# stage 03, left it through the pause menu and came back to the map, then
# cleared stage 03 and came back to the map through the result, the file
# holding its rank, the two plays and the new best time, with the character in
# view in the stage's picture. The run has a folder
# of its own (the demo data of the build folder, its own save folder); its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
figure_pixels="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
pictures="stage_select_title stage_select_file_select stage_select_main_menu stage_select_map stage_select_mission stage_select_stage stage_select_quit stage_select_back stage_select_goal stage_select_result stage_select_cleared"
play_script 3310
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after each stage"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/stage_select_map.png" "$run/stage_select_stage.png"; then
    echo "the stage was not shown"
    exit 1
fi
# The playable character (drawn in the demo data's figure colour) stands near
# the middle of the stage's picture, where the tracking camera keeps it.
figure=$("$figure_pixels" "$run/stage_select_stage.png") || { echo "cannot count the character's pixels"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "the character is not in view near the middle of the stage (${figure} of its pixels in the middle third)"
    exit 1
fi
# Stage 03's row of the record (the record stands at 10304 in the file, the
# stage rows at 56 in the record, 196 bytes each): mission 1's rank A (5).
# Its play count of mission 1 at +6, the best time of mission 1 at +16 + 8
# (minutes, seconds).
row=$((10304 + 56 + 196 * 3))
rank=$(byte_at "$save/ZENTHRA__S01" $row)
if [ "$rank" != 5 ]; then
    echo "the save file no longer holds stage 03's rank (read '${rank}')"
    exit 1
fi
plays=$(byte_at "$save/ZENTHRA__S01" $((row + 6)))
if [ "$plays" != 3 ]; then
    echo "the save file counts ${plays} plays of stage 03's first mission, not the one before and these two"
    exit 1
fi
best=$(od -An -tu1 -j $((row + 16 + 8)) -N2 "$save/ZENTHRA__S01" | tr -s ' ' | sed 's/^ //')
case "$best" in
"0 "*) ;;
*)
    echo "the best time of stage 03's first mission is '${best}' (minutes, seconds), not the cleared run's"
    exit 1
    ;;
esac
if cmp -s "$run/stage_select_goal.png" "$run/stage_select_result.png"; then
    echo "the result was not shown"
    exit 1
fi
echo "title to stage 03 and back to the map, out of the pause menu and after a clear; pictures in $build"
