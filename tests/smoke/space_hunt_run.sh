#!/bin/sh
# Runs the program headless with the space-hunt script on a file whose
# second story is played up to its space hunt (stage 44), and checks that
# the player takes the hunt's three pieces on the pad alone (nothing of the
# hunt is written): the stage begins once and is cleared, Sorla is in view
# on the MadBox and on the truck, the file records the hunt as played and
# the story past it, and the story goes on to its next stage, the hunters'
# battle (stage 33), whose scene is the last picture. The run has a folder
# of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" spacehunt
play_script 3057
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "44 begins,44 cleared,33 begins," ]; then
    echo "the stages went '${stages}', not the hunt once to its clear and then the hunters' battle"
    exit 1
fi
if echo "$log" | grep -q "mini event 125: files missing"; then
    echo "the battle's scene (mini event 125) has no files"
    exit 1
fi
keep_pictures space_hunt_ride space_hunt_truck space_hunt_next
for p in space_hunt_ride space_hunt_truck; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot read $p.png"; exit 1; }
    if [ "$figure" -lt 500 ]; then
        echo "$p.png: Sorla is not in view near the middle (${figure} of her pixels)"
        exit 1
    fi
done
# The battle's scene: its line on the message band (white letters).
line=$("$probe" --bright "$run/space_hunt_next.png" 15 77 60 87) || { echo "cannot read the battle's picture"; exit 1; }
if [ "$line" -lt 300 ]; then
    echo "space_hunt_next.png: no line of the battle's scene (${line} bright pixels on its band)"
    exit 1
fi
# The file (its record at 10304): stage 44's row (at 8680) counts one play
# (its byte 6), and the second story's progress (record byte 12) stands at
# the battle's step, 31.
file="$save/ZENTHRA__S01"
played=$(byte_at "$file" 18990)
progress=$(byte_at "$file" 10316)
if [ "$played" != 1 ] || [ "$progress" != 31 ]; then
    echo "the save file does not hold the hunt (played ${played} times, story step ${progress})"
    exit 1
fi
echo "the space hunt won on the pad in the second story, and the story on to the hunters' battle; pictures in $build"
