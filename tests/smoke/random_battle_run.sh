#!/bin/sh
# Runs the program headless with the random battle script on a save file with
# stage 03 ranked, and checks that it went from the title through the file
# select and the main menu into the two-player battle menus and from there
# into the battle drawn at random (stage 55, the two walkers on one screen),
# with the fighters in view near the middle of the picture (counted by the
# figure-pixel tool, the fourth argument): the stage's background stands
# around the course, not around the players. The run has a folder of its own;
# its picture lands in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
log=$(cd "$run" && "$program" --frames 1160 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
if [ "$modes" != "0 9 0 1 16 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the battle menus"
    exit 1
fi
keep_pictures random_battle
figure=$("$probe" "$run/random_battle.png") || { echo "cannot count the fighters' pixels in random_battle.png"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "random_battle.png: the fighters are not in view near the middle (${figure} of their pixels in the middle third)"
    exit 1
fi
