#!/bin/sh
# Runs the program headless with the story-finale script on a save file whose
# first story stands before its last stage, and checks that the story select
# resumes the story there: from the title through the file select, the main
# menu, the story select and the synopsis into stage 42, whose rival's title
# card shows, and the race, where player 1 runs with the pad (the character
# in view near the middle, counted by the figure-pixel tool, the fourth
# argument) and beats the rival by its own strikes, on its first try; then
# the story's closing event writes the file with the unlock it earns, and
# the ending's staff roll shows. The run has a
# folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" finale
play_script 5560
modes=$(front_end_modes)
# The title, the file select, the title handing on to the main menu, the
# story select and the synopsis, and no front end after it.
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
if echo "$log" | grep -q "is not built"; then
    echo "the story resumed at a stage that is not built:"
    echo "$log" | grep "is not built"
    exit 1
fi
# The race is won once, without a lost life (a miss would start the stage
# again), and the story's last steps follow.
begun=$(echo "$log" | grep -c "^stage 42: begins")
if [ "$begun" -ne 1 ] || ! echo "$log" | grep -q "^stage 42: cleared"; then
    echo "the race against the rival was not won on its first try (begun ${begun} times):"
    echo "$log" | grep "^stage 42:"
    exit 1
fi
# The story's closing event wrote the file before the ending: the first
# story's unlock byte (the boss attack's first course; the record lies at
# 10304 in the file, its unlock bytes at 13453) and the story's progress
# (record byte 11) past the closing event's step, 42.
file="$save/ZENTHRA__S01"
unlock=$(byte_at "$file" 23763)
progress=$(byte_at "$file" 10315)
if [ "$unlock" != 1 ] || [ "$progress" != 43 ]; then
    echo "the save file does not hold the story's end (unlock byte ${unlock}, progress ${progress})"
    exit 1
fi
keep_pictures story_finale_select story_finale_card story_finale_race story_finale_roll
# The rival's title card spells its name in white letters over the black sky
# of the opening's view, its first letters left of the middle.
card=$("$probe" --lit "$run/story_finale_card.png" 20 36 30 44) || { echo "cannot read the card's picture"; exit 1; }
if [ "$card" -lt 100 ]; then
    echo "no title card over the stage's opening (${card} pixels lit where its name begins)"
    exit 1
fi
if cmp -s "$run/story_finale_select.png" "$run/story_finale_card.png"; then
    echo "the stage was not shown"
    exit 1
fi
figure=$("$probe" "$run/story_finale_race.png") || { echo "cannot count the character's pixels in the race"; exit 1; }
# The race's camera frames both heroes (player 1 and the point that follows
# the rival), so the character stands smaller than behind a lone runner: some
# 90 pixels; a figure out of view leaves none.
if [ "$figure" -lt 40 ]; then
    echo "story_finale_race.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
    exit 1
fi
# The staff roll: the first picture's panel left of the middle and the
# credits' lines in the lower right, over black; the stage's view fills the
# whole frame, its lower left corner too.
roll="$run/story_finale_roll.png"
panel=$("$probe" --lit "$roll" 20 12 46 48) || { echo "cannot read the roll's picture"; exit 1; }
corner=$("$probe" --lit "$roll" 0 55 15 100) || exit 1
lines=$("$probe" --lit "$roll" 55 70 90 95) || exit 1
if [ "$panel" -lt 10000 ] || [ "$corner" -gt 100 ] || [ "$lines" -lt 300 ]; then
    echo "story_finale_roll.png: no staff roll (${panel} pixels lit in its picture, ${corner} in the black corner, ${lines} in its lines)"
    exit 1
fi
echo "the first story resumed at its last stage, won the rival's race and went on to its staff roll; pictures in $build"
