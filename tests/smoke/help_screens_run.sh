#!/bin/sh
# Runs the program headless with the help-screens script on a save file of the
# demo set, and checks that the front end went from the main menu to the
# control map (mode 21) and the how-to-play pages (mode 23) and back each
# time, and that the credits were shown and closed. The run has a folder of
# its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" ranked
pictures="help_control_map help_how_to_play help_credits help_panel_after"
play_script 1450
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 21 1 23 1 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the control map, the main menu, the how-to-play pages and the main menu"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/help_control_map.png" "$run/help_how_to_play.png" || cmp -s "$run/help_credits.png" "$run/help_panel_after.png"; then
    echo "two of the help screens' pictures are the same"
    exit 1
fi
echo "control map, how-to-play pages and credits shown and left; pictures in $build"
