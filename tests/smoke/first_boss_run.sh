#!/bin/sh
# Runs the program headless with the first-boss script on a file whose first
# story has cleared stage 13, and checks that the story's next step is the
# guard robot ZovOzez's fight and that the player beats it by jumps alone
# (the script's only input in the fight; nothing of the fight is written):
# the first jump hurts it (its power gauge, top right, has lost a part
# between the pictures before and after), the stage is cleared without a
# life lost (the stage begins once, and the life counter is unchanged at the
# clear), and the story goes on by itself to stage 16, where the character
# is in view. The character is near the middle of every picture of play
# (the figure-pixel tool, the fourth argument). The run has a folder of its
# own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" boss
play_script 3710
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the story select"
    exit 1
fi
# The stages begun and cleared, in order: ZovOzez's once (a lost life would
# begin it again), its clear, then the story's next stage.
stages=$(stage_sequence)
if [ "$stages" != "60 begins,60 cleared,16 begins," ]; then
    echo "the stages went '${stages}', not ZovOzez's fight once to its clear and on to stage 16"
    exit 1
fi
keep_pictures first_boss_card first_boss_pass first_boss_hit first_boss_cleared first_boss_next
for p in first_boss_pass first_boss_hit first_boss_cleared first_boss_next; do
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
# No life lost: the life counter (lower left, the character's mark and the
# count) is the same before the first jump and at the clear.
lives=$("$probe" --differ "$run/first_boss_pass.png" "$run/first_boss_cleared.png" 8 87 18 95) || {
    echo "cannot compare the life counters"
    exit 1
}
if [ "$lives" -ne 0 ]; then
    echo "the life counter changed in the fight (${lives} of its pixels)"
    exit 1
fi
# Stage 16 is shown: its picture is not the arena's.
scene=$("$probe" --differ "$run/first_boss_cleared.png" "$run/first_boss_next.png" 0 20 100 80) || {
    echo "cannot compare the arena with the next stage"
    exit 1
}
if [ "$scene" -lt 100000 ]; then
    echo "the next stage was not shown (${scene} pixels differ from the arena)"
    exit 1
fi
echo "ZovOzez beaten by the player's jumps into its cockpit, the story on at stage 16; pictures in $build"
