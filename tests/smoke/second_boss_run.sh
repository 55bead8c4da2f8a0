#!/bin/sh
# Runs the program headless with the second-boss script on a file whose
# second story has cleared stage 11, and checks that the story's next step
# is the guard robot Blazer's fight, played by the villain's rival on the pad,
# and that a jump into its cockpit hurts it: the fight begins once (a lost
# life would begin it again), its power gauge (top right) drains between the
# pictures before and after the jump, the life counter stays as it was, and
# the character is near the middle of every picture of play (the
# figure-pixel tool, the fourth argument). The run has a folder of its own;
# its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" blazer
log=$(cd "$run" && "$program" --frames 1910 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(echo "$log" | sed -n 's/^stage \([0-9]*\): \(begins\|cleared\).*/\1 \2/p' | tr '\n' ',')
if [ "$stages" != "61 begins," ]; then
    echo "the stages went '${stages}', not Blazer's fight begun once"
    exit 1
fi
keep_pictures second_boss_select second_boss_card second_boss_pass second_boss_hit second_boss_after
for p in second_boss_pass second_boss_hit second_boss_after; do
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
# hit (some 300 pixels a hundred frames after it; none without a hit).
gauge=$("$probe" --differ "$run/second_boss_pass.png" "$run/second_boss_after.png" 74 7 94 11) || {
    echo "cannot compare the gauge before and after the jump"
    exit 1
}
if [ "$gauge" -lt 150 ]; then
    echo "the jump did not hurt Blazer: ${gauge} pixels of its gauge changed"
    exit 1
fi
lives=$("$probe" --differ "$run/second_boss_pass.png" "$run/second_boss_after.png" 2 86 8 95) || {
    echo "cannot compare the life counters"
    exit 1
}
if [ "$lives" -ne 0 ]; then
    echo "the life counter changed in the fight (${lives} of its pixels)"
    exit 1
fi
echo "Blazer hurt by the player's jump into its cockpit in the second story; pictures in $build"
