#!/bin/sh
# Runs the program headless with the second-story script from a save folder
# with no file, and checks that a new player plays the second story's first
# stage to its goal and the story goes on to its first boss: the title, the
# file select, the main menu, the story select (the second story chosen), its
# opening event, stage 11 begun and cleared once (a lost life would begin it
# again), the event after it played, then Blazer's fight (stage 61) begun.
# The character is near the middle of the stage's pictures (the
# figure-pixel tool, the fourth argument), the result board shows, and the
# fight's picture is not the stage's. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" empty
play_script 3510
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the story select"
    exit 1
fi
if ! echo "$log" | grep -q "^event: 100 "; then
    echo "the second story's opening event was not played"
    exit 1
fi
# The scene between the first stage and the fight plays whole: the demo set
# carries its files.
if ! echo "$log" | grep -q "^event: 101 " || echo "$log" | grep -q "event 101 not played"; then
    echo "the second story's event after its first stage was not played"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "11 begins,11 cleared,61 begins," ]; then
    echo "the stages went '${stages}', not stage 11 once to its clear and on to Blazer's fight"
    exit 1
fi
keep_pictures second_story_select second_story_stage second_story_run second_story_result second_story_boss
for p in second_story_stage second_story_run; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
# The result board: its panels light the upper middle, where the stage
# shows its black sky (some 1600 pixels lit there while it runs).
board=$("$probe" --lit "$run/second_story_result.png" 10 20 60 50) || { echo "cannot read the result's picture"; exit 1; }
if [ "$board" -lt 20000 ]; then
    echo "no result board after the goal (${board} pixels lit where it stands)"
    exit 1
fi
scene=$("$probe" --differ "$run/second_story_run.png" "$run/second_story_boss.png" 0 20 100 80) || {
    echo "cannot compare the stage with the fight"
    exit 1
}
if [ "$scene" -lt 100000 ]; then
    echo "the fight was not shown (${scene} pixels differ from the stage)"
    exit 1
fi
echo "the second story's first stage cleared by a new player, the story on to Blazer's fight; pictures in $build"
