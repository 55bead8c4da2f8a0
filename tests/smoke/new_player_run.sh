#!/bin/sh
# Runs the program headless with the new-player script on a save folder with
# no file, and checks the way a new player reaches a stage: the file made,
# the story select, the first story's first stage left through the pause
# menu (back at the title), Start going on to the main menu (the file is not
# asked for again), the stage cleared from the story select, its rank kept in
# the file with the time the goal was reached at, the stage select map and
# the clear on the leaderboards (sent when the main menu opened after it);
# then stage 13 from the map, its pause menu over the stage, a restart after
# which the clock runs, and the way out to the map. Every picture of play
# shows the character near the middle (counted by the figure-pixel tool, the
# fourth argument). The run has a folder of its own; its pictures land in the
# build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" empty
play_script 8410
modes=$(front_end_modes)
# The title, the file select, the title handing on to the main menu, the
# story select and its synopsis step; the title after the pause menu's exit,
# the main menu, the story select and the synopsis; the title after the
# story went on to stage 60 and was left there, the main menu and the map.
if [ "$modes" != "0 9 0 1 2 5 0 1 2 5 0 1 3 3 " ]; then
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
rank=$(byte_at "$file" $row)
if [ "$rank" = 0 ]; then
    echo "the save file holds no rank of stage 13's first mission"
    exit 1
fi
plays=$(byte_at "$file" $((row + 6)))
if [ "$plays" != 2 ]; then
    echo "the save file counts ${plays} plays of stage 13's first mission, not the two of the run"
    exit 1
fi
# The clear went to the leaderboards when the main menu opened after it: the
# store's file holds one entry on stage 13's board, the first story's first
# (the first board of the file: its name padded to 64 bytes, then its sort
# and display bytes and its entry count).
boards="$save/store_leaderboards"
[ -s "$boards" ] || { echo "no leaderboards file was written"; exit 1; }
at=$(LC_ALL=C grep -obUa 'LBBOARD_HERO1' "$boards" | head -1 | cut -d: -f1)
[ -n "$at" ] || { echo "the leaderboards file has no board of stage 13"; exit 1; }
entries=$(od -An -tu4 -j $((at + 64 + 2)) -N4 "$boards" | tr -d ' ')
if [ "$entries" != 1 ]; then
    echo "stage 13's leaderboard holds ${entries} entries after its clear, not the file's one"
    exit 1
fi
# The clock stops at the goal: the time the stage was cleared at (the log's
# line) is the time the file keeps for it, mission 1's first entry (minutes,
# seconds and hundredths at +8 of the mission's rankings at +16 of the row).
cleared=$(echo "$log" | sed -n 's/^stage 13: cleared at \([0-9:]*\)$/\1/p' | head -1)
if [ -z "$cleared" ]; then
    echo "stage 13 was not cleared"
    exit 1
fi
kept=$(od -An -tu1 -j $((row + 16 + 8)) -N3 "$file" | awk '{ printf "%02d:%02d:%02d", $1, $2, $3 }')
if [ "$kept" != "$cleared" ]; then
    echo "stage 13 was cleared at ${cleared} but the file keeps ${kept}: the clock ran on after the goal"
    exit 1
fi
keep_pictures new_player_story new_player_story_right new_player_story_left new_player_stage new_player_quit \
    new_player_title new_player_menu new_player_story_again new_player_stage_again new_player_goal \
    new_player_result new_player_title_again new_player_map new_player_map_stage new_player_pause \
    new_player_restart new_player_restart_later new_player_map_again
if cmp -s "$run/new_player_menu.png" "$run/new_player_map.png"; then
    echo "the map was not shown"
    exit 1
fi
# The character (drawn in the demo data's figure colour) near the middle of
# every picture of play.
for p in new_player_stage new_player_stage_again new_player_map_stage new_player_restart_later; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
# The stage stays in sight behind the pause menu: the band left of the
# menu's panel and the lower fifth of the screen are drawn into.
for box in "0 20 20 80" "0 80 100 100"; do
    lit=$("$probe" --lit "$run/new_player_pause.png" $box) || { echo "cannot read the pause picture"; exit 1; }
    if [ "$lit" -lt 1000 ]; then
        echo "the scene behind the pause menu is black in the box $box (${lit} pixels drawn)"
        exit 1
    fi
done
# After the restart the clock runs: the HUD's clock (upper left) differs
# between two pictures a hundred frames apart.
clock=$("$probe" --differ "$run/new_player_restart.png" "$run/new_player_restart_later.png" 5 8 25 15) || {
    echo "cannot compare the pictures after the restart"
    exit 1
}
if [ "$clock" -lt 20 ]; then
    echo "the clock stands still after the restart (${clock} of its pixels changed in 100 frames)"
    exit 1
fi
if cmp -s "$run/new_player_pause.png" "$run/new_player_map_again.png"; then
    echo "the map was not shown after the stage's exit"
    exit 1
fi
echo "a new file to stage 13 and its clear, then the map; pictures in $build"
