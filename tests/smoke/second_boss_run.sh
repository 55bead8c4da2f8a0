#!/bin/sh
# Runs the program headless with the second-boss script on a file whose
# second story has cleared stage 11, and checks that the story's next step
# is the guard robot Blazer's fight and that the player beats it on the pad
# alone (nothing of the fight is written): the fight begins once (a lost
# life would begin it again) and is cleared, the first jump drains its power
# gauge (top right), the gauge is gone once it is down, the life counter is
# the same then as before the first jump, and the character is near the
# middle of every picture of play (the figure-pixel tool, the fourth
# argument). The run has a folder of its own; its pictures land in the build
# folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" blazer
play_script 5160
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "61 begins,61 cleared," ]; then
    echo "the stages went '${stages}', not Blazer's fight once to its clear"
    exit 1
fi
keep_pictures second_boss_select second_boss_card second_boss_pass second_boss_hit second_boss_after second_boss_defeated
for p in second_boss_pass second_boss_hit second_boss_after second_boss_defeated; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
if cmp -s "$run/second_boss_select.png" "$run/second_boss_card.png"; then
    echo "the fight was not shown"
    exit 1
fi
# The gauge's bar, in percent of the picture: a quarter of it drains with the
# first hit (some 300 pixels forty frames after it; none without a hit).
gauge=$("$probe" --differ "$run/second_boss_pass.png" "$run/second_boss_after.png" 74 7 94 11) || {
    echo "cannot compare the gauge before and after the jump"
    exit 1
}
if [ "$gauge" -lt 150 ]; then
    echo "the jump did not hurt Blazer: ${gauge} pixels of its gauge changed"
    exit 1
fi
# The defeated robot's gauge is no longer drawn (some 2400 pixels lit there
# while it fights).
gone=$("$probe" --lit "$run/second_boss_defeated.png" 74 2 94 11) || { echo "cannot read the defeat's picture"; exit 1; }
if [ "$gone" -gt 100 ]; then
    echo "the robot's gauge is still shown after its defeat (${gone} pixels lit)"
    exit 1
fi
lives=$("$probe" --differ "$run/second_boss_pass.png" "$run/second_boss_defeated.png" 2 86 8 95) || {
    echo "cannot compare the life counters"
    exit 1
}
if [ "$lives" -ne 0 ]; then
    echo "the life counter changed in the fight (${lives} of its pixels)"
    exit 1
fi
echo "Blazer beaten by the player's jumps into its cockpit in the second story; pictures in $build"
