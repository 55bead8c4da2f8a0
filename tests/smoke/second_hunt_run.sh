#!/bin/sh
# Runs the program headless with the second-hunt script on a file whose
# second story is behind Blazer's fight, and checks that the story's next
# step is the lagoon's treasure hunt (stage 18) and that the player clears it
# on the pad alone by taking its three pieces: the hunt has hiding places,
# the stage begins once (a lost life would begin it again) and is cleared,
# the character is near the middle of the picture of play (the figure-pixel
# tool, the fourth argument), the radar's lamps at the bottom change once a
# piece is taken and the result board's title bar shows at the top right
# afterwards, and once the board has gone the file holds the clear. The
# run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" lagoon
play_script 3010
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
if echo "$log" | grep -q "placed no hiding place"; then
    echo "the hunt found no hiding place for its pieces"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "18 begins,18 cleared," ]; then
    echo "the stages went '${stages}', not the lagoon once to its clear"
    exit 1
fi
keep_pictures second_hunt_select second_hunt_start second_hunt_run second_hunt_result second_hunt_saved
figure=$("$probe" "$run/second_hunt_run.png") || { echo "cannot count the character's pixels in second_hunt_run.png"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "second_hunt_run.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
    exit 1
fi
# The radar's three lamps below the middle: the first piece's goes out as
# she takes it (some 5000 pixels differ; none while nothing is taken).
radar=$("$probe" --differ "$run/second_hunt_start.png" "$run/second_hunt_run.png" 40 80 60 93) || {
    echo "cannot compare the radar before and after the first piece"
    exit 1
}
if [ "$radar" -lt 2000 ]; then
    echo "the radar did not change when the first piece was taken (${radar} pixels differ)"
    exit 1
fi
# The result board's title bar ("MISSION 1" at its right end) over the black
# sky: some 2200 pixels lit there, some 200 before the stage is cleared.
board=$("$probe" --lit "$run/second_hunt_result.png" 58 8 70 14) || { echo "cannot read the result's picture"; exit 1; }
before=$("$probe" --lit "$run/second_hunt_start.png" 58 8 70 14) || { echo "cannot read the stage's picture"; exit 1; }
if [ "$board" -lt 1200 ] || [ "$before" -gt 600 ]; then
    echo "no result board after the hunt (${board} pixels lit where its title stands, ${before} before)"
    exit 1
fi
# Past the board (its title bar dark again), the file holds the clear: the
# stage's row (at 3584 in the record, which lies at 10304) has its first
# mission graded (byte 0) and one play counted (byte 6), and the second
# story's progress (record byte 12) is past the stage's step, 6.
after=$("$probe" --lit "$run/second_hunt_saved.png" 58 8 70 14) || { echo "cannot read the picture after the board"; exit 1; }
if [ "$after" -gt 600 ]; then
    echo "the result board still shows at the run's end (${after} pixels lit where its title stands)"
    exit 1
fi
file="$save/ZENTHRA__S01"
grade=$(byte_at "$file" 13888)
played=$(byte_at "$file" 13894)
progress=$(byte_at "$file" 10316)
if [ "$grade" = 0 ] || [ "$played" != 1 ] || [ "$progress" != 6 ]; then
    echo "the save file does not hold the lagoon's clear (grade ${grade}, played ${played} times, story step ${progress})"
    exit 1
fi
echo "the lagoon's three pieces taken and the stage cleared in the second story; pictures in $build"
