#!/bin/sh
# Runs the program headless with the new-player script on a save folder with
# no file, and checks the way a new player reaches a stage: the file made,
# the story select, the first story's first stage left through the pause
# menu (back at the title), Start going on to the main menu (the file is not
# asked for again), the stage cleared from the story select, its rank kept in
# the file, and the stage select map. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" empty
log=$(cd "$run" && "$program" --frames 5600 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
# The title, the file select, the title handing on to the main menu, the
# story select and its synopsis step; the title after the pause menu's exit,
# the main menu, the story select and the synopsis; the title after the
# story went on past stage 13, the main menu and the map.
if [ "$modes" != "0 9 0 1 2 5 0 1 2 5 0 1 3 " ]; then
    echo "the front end went through modes '${modes}', not the way of a new player to the map"
    exit 1
fi
if echo "$log" | grep -q "stage 13 is not built"; then
    echo "the first story's first stage is not built"
    exit 1
fi
# Stage 13's row of the record (the record at 10304 in the file, the stage
# rows at 56 in it, 196 bytes each): mission 1's rank, and its play count at
# +6 (the run left through the pause menu, then the clear).
row=$((10304 + 56 + 196 * 13))
file="$save/ZENTHRA__S01"
[ -s "$file" ] || { echo "no save file was made"; exit 1; }
rank=$(od -An -tu1 -j $row -N1 "$file" | tr -d ' ')
if [ "$rank" = 0 ]; then
    echo "the save file holds no rank of stage 13's first mission"
    exit 1
fi
plays=$(od -An -tu1 -j $((row + 6)) -N1 "$file" | tr -d ' ')
if [ "$plays" != 2 ]; then
    echo "the save file counts ${plays} plays of stage 13's first mission, not the two of the run"
    exit 1
fi
keep_pictures new_player_story new_player_story_right new_player_story_left new_player_stage new_player_quit \
    new_player_title new_player_menu new_player_story_again new_player_stage_again new_player_goal \
    new_player_result new_player_title_again new_player_map
if cmp -s "$run/new_player_menu.png" "$run/new_player_map.png"; then
    echo "the map was not shown"
    exit 1
fi
echo "a new file to stage 13 and its clear, then the map; pictures in $build"
