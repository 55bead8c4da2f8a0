#!/bin/sh
# Runs the program headless with the second-space script on a file whose
# second story is played up to the walker's space stage, and checks that the
# player wins the story's next three stages on the pad alone (nothing of
# them is written): the space stage 43 and the space race 40 through their
# goal rings, and between them the walkers' second duel 29 by the player's
# shots (the rival's power gauge, top right, full at the fight's start and
# all but drained after the win); each stage begins once (a lost life would begin it
# again) and is cleared, the story goes on to the race against the rival
# (stage 42), the walkers and the racer are in view (the figure-pixel tool,
# the fourth argument), and the file records the three stages as played and
# the story at the race's step. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" space
play_script 7792
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "43 begins,43 cleared,29 begins,29 cleared,40 begins,40 cleared,42 begins," ]; then
    echo "the stages went '${stages}', not the space stage, the duel and the space race once each to their clears and then the race against the rival"
    exit 1
fi
keep_pictures second_space_select second_space_walk second_space_duel second_space_wound second_space_won \
    second_space_race second_space_next
# The space stage and the space race drawn (their start cameras look along
# the placeholder row of every object type, the figure off to the side), and
# the racers in view at the race against the rival's start, under the
# rival's title card.
for p in second_space_walk second_space_race; do
    if cmp -s "$run/second_space_select.png" "$run/$p.png"; then
        echo "$p.png: the stage was not shown"
        exit 1
    fi
done
figure=$("$probe" --figure "$run/second_space_next.png" 0 0 100 100) || { echo "cannot count the figures' pixels in second_space_next.png"; exit 1; }
if [ "$figure" -lt 2000 ]; then
    echo "second_space_next.png: the racers are not in view at the race's start (${figure} of their pixels)"
    exit 1
fi
# Both walkers in view while they fight: the player's in the lower middle,
# the rival's above it.
figure=$("$probe" --figure "$run/second_space_duel.png" 33 55 67 100) || { echo "cannot read the duel's picture"; exit 1; }
rival=$("$probe" --figure "$run/second_space_duel.png" 0 0 100 55) || exit 1
if [ "$figure" -lt 500 ] || [ "$rival" -lt 50 ]; then
    echo "second_space_duel.png: the walkers are not both in view (${figure} pixels of the player's, ${rival} of the rival's)"
    exit 1
fi
# The rival's gauge (its bar's bright pixels in this box): full at the
# fight's start, shorter after its third wound, and shorter again after the
# win. The sixth wound ends the duel whatever power the rival has mended
# meanwhile, so the bar keeps a stub at its right end; the box covers the
# bar's left part, where the stub reaches in by a few pixels at most.
full=$("$probe" --bright "$run/second_space_duel.png" 73 9 86 10) || exit 1
hurt=$("$probe" --bright "$run/second_space_wound.png" 73 9 86 10) || exit 1
empty=$("$probe" --bright "$run/second_space_won.png" 73 9 86 10) || exit 1
if [ "$full" -lt 400 ] || [ "$hurt" -gt $((full * 3 / 4)) ] || [ "$hurt" -lt 50 ] || [ "$empty" -gt $((hurt / 4)) ]; then
    echo "the rival's gauge did not drain by the player's hits (${full} bright pixels at the start, ${hurt} after its wounds, ${empty} after the win)"
    exit 1
fi
# The file (its record at 10304): the rows of stages 43, 29 and 40 (196
# bytes each from record byte 56) count one play each (their byte 6), and
# the second story's progress (record byte 12) stands at the race's step,
# 39.
file="$save/ZENTHRA__S01"
for stage in 43 29 40; do
    played=$(byte_at "$file" $((10304 + 56 + 196 * stage + 6)))
    if [ "$played" != 1 ]; then
        echo "the save file does not count stage ${stage} as played once (${played})"
        exit 1
    fi
done
progress=$(byte_at "$file" 10316)
if [ "$progress" != 39 ]; then
    echo "the save file's second story stands at step ${progress}, not the race's, 39"
    exit 1
fi
echo "the space stage, the walkers' second duel and the space race won on the pad in the second story, and the story on to the race against the rival; pictures in $build"
