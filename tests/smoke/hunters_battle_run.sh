#!/bin/sh
# Runs the program headless with the hunters'-battle script on a file whose
# second story is played up to its hunters' battle (stage 33), and checks
# that the player beats the rival on the pad alone (nothing of the battle is
# written): the stage begins once and is cleared, both fighters are in view
# as the fight opens and Sorla after her second hit, the story goes on with
# its scenes 126 and 127 to stage 43, and the file records the battle as
# played and the story past it. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" huntersbattle
play_script 4300
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "33 begins,33 cleared,43 begins," ]; then
    echo "the stages went '${stages}', not the battle once to its win and then stage 43"
    exit 1
fi
events=$(echo "$log" | sed -n 's/^event: \([0-9]*\) .*/\1/p' | tr '\n' ' ')
if [ "$events" != "126 127 " ]; then
    echo "the scenes after the battle were '${events}', not 126 and 127"
    exit 1
fi
keep_pictures hunters_battle_start hunters_battle_hit
# As the fight opens the camera stands behind Sorla, the rival coming from
# the far side: her figure low in the middle, the rival's higher up.
near=$("$probe" --figure "$run/hunters_battle_start.png" 40 50 60 75) || { echo "cannot read the first picture"; exit 1; }
far=$("$probe" --figure "$run/hunters_battle_start.png" 40 25 60 45) || { echo "cannot read the first picture"; exit 1; }
if [ "$near" -lt 500 ] || [ "$far" -lt 100 ]; then
    echo "hunters_battle_start.png: the two fighters are not both in view (${near} and ${far} of their pixels)"
    exit 1
fi
figure=$("$probe" "$run/hunters_battle_hit.png") || { echo "cannot read hunters_battle_hit.png"; exit 1; }
if [ "$figure" -lt 500 ]; then
    echo "hunters_battle_hit.png: Sorla is not in view near the middle (${figure} of her pixels)"
    exit 1
fi
# The file (its record at 10304): stage 33's row (at 6524) counts one play
# (its byte 6), and the second story's progress (record byte 12) stands at
# stage 43's step, 33.
file="$save/ZENTHRA__S01"
played=$(byte_at "$file" 16834)
progress=$(byte_at "$file" 10316)
if [ "$played" != 1 ] || [ "$progress" != 33 ]; then
    echo "the save file does not hold the battle (played ${played} times, story step ${progress})"
    exit 1
fi
echo "the hunters' battle won on the pad in the second story, and the story on to stage 43; pictures in $build"
