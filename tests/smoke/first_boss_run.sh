#!/bin/sh
# Runs the program headless with the first-boss script on a file whose first
# story has cleared stage 13, and checks that the story's next step is the
# guard robot ZovOzez's fight and that the player's jump, the script's only
# input in the fight, hurt it: its power gauge (top right) has lost a part
# between the pictures before and after the jump, and the character is in
# view near the middle of both (the figure-pixel tool, the fourth argument).
# The run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" boss
log=$(cd "$run" && "$program" --frames 1810 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the story select"
    exit 1
fi
keep_pictures first_boss_card first_boss_pass first_boss_hit
for p in first_boss_pass first_boss_hit; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
# The gauge's bar, in percent of the picture: a quarter of it changes with
# the hit (the clock beside it is outside the box).
gauge=$("$probe" --differ "$run/first_boss_pass.png" "$run/first_boss_hit.png" 74 7 94 11) || {
    echo "cannot compare the gauge before and after the jump"
    exit 1
}
if [ "$gauge" -lt 60 ]; then
    echo "the jump did not hurt ZovOzez: ${gauge} pixels of its gauge changed"
    exit 1
fi
echo "ZovOzez hurt by the player's jump into its cockpit; pictures in $build"
