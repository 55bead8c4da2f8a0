#!/bin/sh
# Runs the program headless with the attract-save script on a save file that
# has cleared stage 03's first mission: the file is loaded, the title left
# alone plays its attract event and the demo stage's demo through its goal and
# result, and Start then opens the main menu (the file stays chosen). The demo is no play of the
# player's: the save file must hold the same bytes afterwards. The run has a
# folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
before="$run/save_before"
cp "$save/ZENTHRA__S01" "$before" || { echo "no save file to load"; exit 1; }
play_script 5650
entries=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) (frame \([0-9]*\))$/\1@\2/' | tr '\n' ' ')
modes=$(echo "$entries" | sed 's/@[0-9]*//g')
# The title, the file select, the main menu (through one frame of the title),
# the title again, after the event, after the demo, and the main menu on Start.
if [ "$modes" != "0 9 0 1 0 0 0 1 " ]; then
    echo "the front end went through '${entries}' (mode@frame), not the file select, the title three times and the"
    echo "main menu on Start"
    echo "$log" | grep -v "^ALSA" | tail -20
    exit 1
fi
after_demo=$(echo "$entries" | tr ' ' '\n' | sed -n 7p | sed 's/.*@//')
if [ "$after_demo" -le 4840 ]; then
    echo "the demo gave the title back at frame $after_demo, before its result"
    exit 1
fi
if ! cmp "$before" "$save/ZENTHRA__S01"; then
    echo "the attract demo changed the loaded save file"
    exit 1
fi
keep_pictures attract_save_title attract_save_result attract_save_menu
if cmp -s "$run/attract_save_title.png" "$run/attract_save_result.png"; then
    echo "the demo's result was not shown"
    exit 1
fi
echo "the attract demo played through its result and left the loaded save file as it was; Start opened the"
echo "main menu; pictures in $build"
