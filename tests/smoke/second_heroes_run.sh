#!/bin/sh
# Runs the program headless with the second-heroes script on a file whose
# second story is played up to the fog jungle, and checks that the player
# wins the fog jungle (stage 4) and the battle of the two heroes (stage 19)
# on the pad alone (nothing of the play is written): each stage begins once
# (a lost life would begin it again) and is cleared, the rival's power gauge
# (top right) is full once the battle is under way, shorter after the first
# hit and empty after the win, Umbrix is in view in the lower middle of each
# picture of the battle, the file records both stages as played and the
# story past them, and the story goes on to its events after the battle.
# The run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" fog
play_script 5420
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "4 begins,4 cleared,19 begins,19 cleared," ]; then
    echo "the stages went '${stages}', not the fog jungle and the heroes' battle once each to their clears"
    exit 1
fi
if ! echo "$log" | grep -q "^event: 118 "; then
    echo "the story did not go on to its events after the battle"
    exit 1
fi
if echo "$log" | grep -q "mini event .*files missing"; then
    echo "the battle's mini event has no files: $(echo "$log" | grep "mini event")"
    exit 1
fi
keep_pictures second_heroes_select second_heroes_jungle second_heroes_goal second_heroes_battle second_heroes_hit second_heroes_won
# The jungle's start: Umbrix near the middle.
figure=$("$probe" "$run/second_heroes_jungle.png") || { echo "cannot read the jungle's picture"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "second_heroes_jungle.png: Umbrix is not in view near the middle (${figure} of his pixels)"
    exit 1
fi
for p in second_heroes_battle second_heroes_hit second_heroes_won; do
    figure=$("$probe" --figure "$run/$p.png" 33 55 67 100) || { echo "cannot count the heroes' pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 500 ]; then
        echo "$p.png: Umbrix is not in view (${figure} of his pixels in the lower middle)"
        exit 1
    fi
done
# The gauge's bar (blue, some 300 bright pixels in this box while full; the
# red of the last point lost, further right, stays out of the box): full
# once the battle is under way, a third or more gone after the first hit,
# nothing left after the win.
full=$("$probe" --bright "$run/second_heroes_battle.png" 78 9 87 10) || { echo "cannot read the battle's picture"; exit 1; }
hurt=$("$probe" --bright "$run/second_heroes_hit.png" 78 9 87 10) || exit 1
empty=$("$probe" --bright "$run/second_heroes_won.png" 78 9 87 10) || exit 1
if [ "$full" -lt 250 ] || [ "$hurt" -gt $((full * 3 / 4)) ] || [ "$hurt" -lt 50 ] || [ "$empty" -gt 20 ]; then
    echo "the rival's gauge did not drain by the player's hits (${full} bright pixels at the start, ${hurt} after the first hit, ${empty} after the win)"
    exit 1
fi
# The file: stage 4's row (at 840 in the record, which lies at 10304) and
# stage 19's (at 3780) count one play each (their byte 6), and the second
# story's progress (record byte 12) is at the events after the battle, 23.
file="$save/ZENTHRA__S01"
jungle=$(byte_at "$file" 11150)
battle=$(byte_at "$file" 14090)
progress=$(byte_at "$file" 10316)
if [ "$jungle" != 1 ] || [ "$battle" != 1 ] || [ "$progress" != 23 ]; then
    echo "the save file does not hold both wins (jungle played ${jungle} times, battle ${battle}, story step ${progress})"
    exit 1
fi
echo "the fog jungle and the heroes' battle won on the pad in the second story, and the story on to its events; pictures in $build"
