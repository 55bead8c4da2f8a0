#!/bin/sh
# Runs the program headless with the second-ending script on a file whose
# second story stands before the race against the rival, and checks that the
# player wins the race on the pad alone (nothing of it is written): stage 42
# begins once (a lost life would begin it again) and is cleared, the rival's
# power gauge (top right) is full at the start, shorter after the second
# strike and empty after the win, the racers are in view while they run (the
# figure-pixel tool, the fourth argument); the story's closing scene writes
# the file with the story played to its end and what that end opens (BOSS
# ATTACK's second story), and the ending's staff roll shows. The run has a
# folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" race2
play_script 5485
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "42 begins,42 cleared," ]; then
    echo "the stages went '${stages}', not the race against the rival once to its win"
    exit 1
fi
if ! echo "$log" | grep -q "^event: 131 "; then
    echo "the story's closing scene did not play"
    exit 1
fi
keep_pictures second_ending_select second_ending_card second_ending_race second_ending_hit second_ending_won \
    second_ending_roll
figure=$("$probe" --figure "$run/second_ending_race.png" 0 0 100 100) || { echo "cannot count the racers' pixels"; exit 1; }
if [ "$figure" -lt 40 ]; then
    echo "second_ending_race.png: the racers are not in view (${figure} of their pixels)"
    exit 1
fi
# The gauge's bar (its bright pixels in this box; the bar shortens from its
# left end): full while the race starts, two strikes' worth gone after the
# second, nothing left after the win.
full=$("$probe" --bright "$run/second_ending_race.png" 73 9 86 10) || exit 1
hurt=$("$probe" --bright "$run/second_ending_hit.png" 73 9 86 10) || exit 1
empty=$("$probe" --bright "$run/second_ending_won.png" 73 9 86 10) || exit 1
if [ "$full" -lt 400 ] || [ "$hurt" -gt $((full * 4 / 5)) ] || [ "$hurt" -lt 50 ] || [ "$empty" -gt 20 ]; then
    echo "the rival's gauge did not drain by the player's strikes (${full} bright pixels at the start, ${hurt} after the second strike, ${empty} after the win)"
    exit 1
fi
# The file (its record at 10304): stage 42's row (196 bytes each from record
# byte 56) counts one play (its byte 6); the second story's progress (record
# byte 12) is past its closing scene's step, 40; its cleared byte (the
# record's unlock bytes lie at 13453, the second story's is the eighth),
# which opens BOSS ATTACK and its second story's run, is set; the first
# story's stays clear.
file="$save/ZENTHRA__S01"
played=$(byte_at "$file" $((10304 + 56 + 196 * 42 + 6)))
progress=$(byte_at "$file" 10316)
second=$(byte_at "$file" 23764)
first=$(byte_at "$file" 23763)
if [ "$played" != 1 ] || [ "$progress" != 41 ] || [ "$second" != 1 ] || [ "$first" != 0 ]; then
    echo "the save file does not hold the second story's end (race played ${played} times, step ${progress}, cleared bytes ${first} and ${second})"
    exit 1
fi
# The staff roll: the first picture's panel left of the middle and the
# credits' lines to the right, over black; no stage left in view in the
# lower left corner.
roll="$run/second_ending_roll.png"
panel=$("$probe" --lit "$roll" 20 12 46 48) || { echo "cannot read the roll's picture"; exit 1; }
corner=$("$probe" --lit "$roll" 0 55 15 100) || exit 1
lines=$("$probe" --lit "$roll" 50 5 80 95) || exit 1
if [ "$panel" -lt 10000 ] || [ "$corner" -gt 100 ] || [ "$lines" -lt 300 ]; then
    echo "second_ending_roll.png: no staff roll (${panel} pixels lit in its picture, ${corner} in the black corner, ${lines} in its lines)"
    exit 1
fi
echo "the second story's race against the rival won on the pad, its end saved and its staff roll shown; pictures in $build"
