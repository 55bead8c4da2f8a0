#!/bin/sh
# Runs the program headless with the random battle script on a save file with
# stage 03 ranked, and checks that it went from the title through the file
# select and the main menu into the two-player battle menus and from there
# into the battle drawn at random (stage 54, the two runners on a split
# screen, one in his alternate look), with each player's character in view
# in his own half of the picture (counted by the figure-pixel tool, the
# fourth argument). The run has a folder of its own; its picture lands in the
# build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
play_script 1310
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 16 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the battle menus"
    exit 1
fi
keep_pictures random_battle
# Player 1's view above, player 2's below.
for half in "upper 0 0 100 50" "lower 0 50 100 100"; do
    set -- $half
    figure=$("$probe" --figure "$run/random_battle.png" $2 $3 $4 $5) || { echo "cannot count the characters' pixels in random_battle.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "random_battle.png: no character in view in the $1 half (${figure} of its pixels)"
        exit 1
    fi
done
