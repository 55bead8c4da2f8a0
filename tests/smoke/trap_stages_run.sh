#!/bin/sh
# Runs the program headless with the trap-stages script on a save file that
# has ranked the first missions of stages 25 and 26, and checks that the front
# end went from the title to the map, into stage 26 and back to the map
# through its pause menu, then into stage 25 and back the same way: a stage
# that never reaches play refuses the pause, and the map never comes back.
# The run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" traps
pictures="trap_stages_map trap_stages_26 trap_stages_25 trap_stages_back"
play_script 2400
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after each stage"
    exit 1
fi
if echo "$log" | grep -q "no hiding place"; then
    echo "a stage hid no piece for the treasure hunt"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/trap_stages_26.png" "$run/trap_stages_25.png"; then
    echo "the two stages were the same picture"
    exit 1
fi
echo "stages 26 and 25 from the map and back through their pause menus; pictures in $build"
