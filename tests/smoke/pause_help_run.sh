#!/bin/sh
# Runs the program headless with the pause-help script on a save file that
# has cleared stage 03's first mission, and checks that the front end went to
# the map and into stage 03, and that the how-to-play pages, the control map
# and the credits were shown over the paused stage and each left back to the
# pause menu. The run has a folder of its own; its pictures land in the build
# folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
pictures="pause_how_to_play pause_after_htp pause_control_map pause_credits pause_after"
play_script 1720
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the map"
    exit 1
fi
keep_pictures $pictures
for pair in "pause_how_to_play pause_after_htp" "pause_control_map pause_after_htp" "pause_credits pause_after" \
    "pause_how_to_play pause_control_map"; do
    set -- $pair
    if cmp -s "$run/$1.png" "$run/$2.png"; then
        echo "$1 and $2 are the same picture"
        exit 1
    fi
done
echo "how-to-play pages, control map and credits shown over stage 03's pause menu; pictures in $build"
