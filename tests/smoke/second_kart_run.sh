#!/bin/sh
# Runs the program headless with the second-kart script on a file whose
# second story is played up to its kart race (stage 70), and checks that the
# player wins the race and then the mountain (stage 6) on the pad alone
# (nothing of either is written): the race begins once and the mountain
# begins on time (a kart off the road rolls in again, and the mountain would
# come late), the mountain begins once and is cleared, and the story goes on
# to its next stage, the golem's arena (stage 67). Sorla's
# kart is in view in the bend, Umbrix at the mountain's start and at its
# goal ring, the golem's arena at the last picture; the file records the race's rank, the mountain as played and
# the story's progress. The run has a folder of its own; its pictures land
# in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" kartrace
play_script 6710
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
# The race ends through its own result, not the stage's clear.
stages=$(stage_sequence)
if [ "$stages" != "70 begins,6 begins,6 cleared,67 begins," ]; then
    echo "the stages went '${stages}', not the race once, the mountain once to its clear and then the golem's arena"
    exit 1
fi
# A kart that left the road would roll in again and reach the goal later.
if ! echo "$log" | grep -q "^stage 6: begins (frame 4158)"; then
    echo "the mountain did not begin at frame 4158: the race was not won on its first run"
    exit 1
fi
if echo "$log" | grep -q "mini event 121: files missing"; then
    echo "the mountain's scene (mini event 121) has no files"
    exit 1
fi
keep_pictures second_kart_bend second_kart_mountain second_kart_goal second_kart_next
# The kart leaning into the bend in the lower middle; Umbrix near the middle
# at the mountain's start and at its goal ring.
kart=$("$probe" --figure "$run/second_kart_bend.png" 33 50 67 100) || { echo "cannot read the bend's picture"; exit 1; }
if [ "$kart" -lt 500 ]; then
    echo "second_kart_bend.png: the kart is not in view (${kart} of its pixels in the lower middle)"
    exit 1
fi
for p in second_kart_mountain second_kart_goal; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot read $p.png"; exit 1; }
    if [ "$figure" -lt 500 ]; then
        echo "$p.png: Umbrix is not in view near the middle (${figure} of his pixels)"
        exit 1
    fi
done
# The golem's arena drawn at its start: its platforms and the golem fill
# much of the lower half (nothing of it while the stage loads).
arena=$("$probe" --lit "$run/second_kart_next.png" 0 50 100 100) || { echo "cannot read the arena's picture"; exit 1; }
if [ "$arena" -lt 40000 ]; then
    echo "second_kart_next.png: the golem's arena is not drawn (${arena} lit pixels in the lower half)"
    exit 1
fi
# The file (its record at 10304): the bat's story race row (61, at 12012)
# ranks the race's first mission A (5), the mountain's row (at 1232) counts
# one play (its byte 6), and the second story's progress (record byte 12)
# stands at the golem's step, 28.
file="$save/ZENTHRA__S01"
rank=$(byte_at "$file" 22316)
played=$(byte_at "$file" 11542)
progress=$(byte_at "$file" 10316)
if [ "$rank" != 5 ] || [ "$played" != 1 ] || [ "$progress" != 28 ]; then
    echo "the save file does not hold the race and the mountain (race rank ${rank}, mountain played ${played} times, story step ${progress})"
    exit 1
fi
echo "the kart race and the mountain won on the pad in the second story, and the story on to the golem; pictures in $build"
