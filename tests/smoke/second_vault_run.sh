#!/bin/sh
# Runs the program headless with the second-vault script on a file whose
# second story is played up to the vault hall, and checks that the player
# wins it on the pad alone (nothing of the play is written): the vault hall
# (stage 8) begins once (a lost life would begin it again) and is cleared,
# its mini event and SkyHound's play from their files, Sorla is in view in
# the mini event's scene and on the run, the file records the vault hall as
# played and the story past it, and the story goes on to its next stage,
# SkyHound's fight (stage 62), whose start is the last picture. The run has
# a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" vault
play_script 3010
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the story select and the synopsis"
    exit 1
fi
stages=$(stage_sequence)
if [ "$stages" != "8 begins,8 cleared,62 begins," ]; then
    echo "the stages went '${stages}', not the vault hall once to its clear and then SkyHound's fight"
    exit 1
fi
if echo "$log" | grep -q "mini event .*files missing"; then
    echo "a mini event has no files: $(echo "$log" | grep "mini event" | tr '\n' ' ')"
    exit 1
fi
keep_pictures second_vault_select second_vault_mini second_vault_run second_vault_result second_vault_next
# Sorla near the middle in the mini event's scene, on the run and at
# SkyHound's start (its own mini event).
for p in second_vault_mini second_vault_run second_vault_next; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot read $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: Sorla is not in view near the middle (${figure} of her pixels)"
        exit 1
    fi
done
# The file: stage 8's row (at 1624 in the record, which lies at 10304)
# counts one play (its byte 6), and the second story's progress (record byte
# 12) is past the vault hall's step, 18.
file="$save/ZENTHRA__S01"
played=$(byte_at "$file" 11934)
progress=$(byte_at "$file" 10316)
if [ "$played" != 1 ] || [ "$progress" != 19 ]; then
    echo "the save file does not hold the vault hall's win (played ${played} times, story step ${progress})"
    exit 1
fi
echo "the vault hall won by the stick alone in the second story, and the story on to SkyHound's fight; pictures in $build"
