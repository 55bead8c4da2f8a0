#!/bin/sh
# Runs the program headless with the second-duel script on a file whose
# second story is played up to the walkers' duel, and checks that the story's
# next step is that stage (stage 20) and that the player wins it on the pad
# alone (nothing of the fight is written): the duel begins once (a lost life
# would begin it again) and is cleared, the rival's power gauge (top right)
# is full at the start, shorter after the first wound and empty after the
# win, both walkers are in view while they fight (the figure-pixel tool, the
# fourth argument), the file records the duel as played and the story past
# it, and the story goes on to its next stage, the vault hall (stage 8),
# whose start is the last picture. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" duel
play_script 3450
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "20 begins,20 cleared,8 begins," ]; then
    echo "the stages went '${stages}', not the duel once to its win and then the vault hall"
    exit 1
fi
keep_pictures second_duel_select second_duel_start second_duel_hit second_duel_won second_duel_next
# The player's walker in the lower middle of every picture of the fight, the
# rival ahead of it (above the middle) at the start and after the first
# wound.
for p in second_duel_start second_duel_hit second_duel_won; do
    figure=$("$probe" --figure "$run/$p.png" 33 55 67 100) || { echo "cannot count the walkers' pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 500 ]; then
        echo "$p.png: the player's walker is not in view (${figure} of its pixels in the lower middle)"
        exit 1
    fi
done
for p in second_duel_start second_duel_hit; do
    rival=$("$probe" --figure "$run/$p.png" 20 0 100 55) || exit 1
    if [ "$rival" -lt 50 ]; then
        echo "$p.png: the rival's walker is not in view (${rival} of its pixels above the middle)"
        exit 1
    fi
done
# The gauge's bar (blue, some 550 bright pixels in this box while full; its
# red end, further right, stays out of the box): full at the start, a
# quarter or more gone after the first wound, nothing left after the win.
full=$("$probe" --bright "$run/second_duel_start.png" 73 9 86 10) || { echo "cannot read the start's picture"; exit 1; }
hurt=$("$probe" --bright "$run/second_duel_hit.png" 73 9 86 10) || exit 1
empty=$("$probe" --bright "$run/second_duel_won.png" 73 9 86 10) || exit 1
if [ "$full" -lt 400 ] || [ "$hurt" -gt $((full * 3 / 4)) ] || [ "$hurt" -lt 50 ] || [ "$empty" -gt 20 ]; then
    echo "the rival's gauge did not drain by the player's hits (${full} bright pixels at the start, ${hurt} after the first wound, ${empty} after the win)"
    exit 1
fi
# The file: stage 20's row (at 3976 in the record, which lies at 10304)
# counts one play (its byte 6), and the second story's progress (record byte
# 12) is past the duel's step, 17.
file="$save/ZENTHRA__S01"
played=$(byte_at "$file" 14286)
progress=$(byte_at "$file" 10316)
if [ "$played" != 1 ] || [ "$progress" != 18 ]; then
    echo "the save file does not hold the duel's win (played ${played} times, story step ${progress})"
    exit 1
fi
# The vault hall's start: its own character near the middle.
figure=$("$probe" "$run/second_duel_next.png") || { echo "cannot read the vault hall's picture"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "second_duel_next.png: the vault hall's character is not in view near the middle (${figure} of its pixels)"
    exit 1
fi
echo "the walkers' duel won by the player's shots in the second story, and the story on to the vault hall; pictures in $build"
