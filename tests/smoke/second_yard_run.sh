#!/bin/sh
# Runs the program headless with the second-yard script on a file whose
# second story is played up to the weapons yard, and checks that the story's
# next step is that stage (stage 12) and that the player clears it on the
# pad alone through its goal ring: the stage begins once (a lost life would
# begin it again) and is cleared, the character is near the middle of the
# pictures of its start and its walk (the figure-pixel tool, the fourth
# argument) and the result board's title bar shows at the top right
# afterwards, and once the board has gone the file holds the clear. The
# run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" yard
play_script 3010
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "12 begins,12 cleared," ]; then
    echo "the stages went '${stages}', not the weapons yard once to its clear"
    exit 1
fi
keep_pictures second_yard_select second_yard_start second_yard_run second_yard_result second_yard_saved
for p in second_yard_start second_yard_run; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
# The result board's title bar ("MISSION 1" at its right end): some 2500
# pixels lit there, some 260 while the walker runs.
board=$("$probe" --lit "$run/second_yard_result.png" 58 8 70 14) || { echo "cannot read the result's picture"; exit 1; }
before=$("$probe" --lit "$run/second_yard_run.png" 58 8 70 14) || { echo "cannot read the stage's picture"; exit 1; }
if [ "$board" -lt 1200 ] || [ "$before" -gt 600 ]; then
    echo "no result board after the goal (${board} pixels lit where its title stands, ${before} before)"
    exit 1
fi
# Past the board (its title bar dark again), the file holds the clear: the
# stage's row (at 2408 in the record, which lies at 10304) has its first
# mission graded (byte 0) and one play counted (byte 6), and the second
# story's progress (record byte 12) is past the stage's step, 16.
after=$("$probe" --lit "$run/second_yard_saved.png" 58 8 70 14) || { echo "cannot read the picture after the board"; exit 1; }
if [ "$after" -gt 600 ]; then
    echo "the result board still shows at the run's end (${after} pixels lit where its title stands)"
    exit 1
fi
file="$save/ZENTHRA__S01"
grade=$(byte_at "$file" 12712)
played=$(byte_at "$file" 12718)
progress=$(byte_at "$file" 10316)
if [ "$grade" = 0 ] || [ "$played" != 1 ] || [ "$progress" != 16 ]; then
    echo "the save file does not hold the weapons yard's clear (grade ${grade}, played ${played} times, story step ${progress})"
    exit 1
fi
echo "the weapons yard cleared through its goal ring in the second story; pictures in $build"
