#!/bin/sh
# Runs the program headless with the bonus-video script on a save file played
# for more than five hours, and checks that the front end went from the main
# menu to the bonus video (mode 22) and back to the main menu, with two
# different pictures. The run has a folder of its own; its pictures land in
# the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" veteran
play_script 910
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 22 1 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the bonus video and the main menu"
    exit 1
fi
if echo "$log" | grep -q "bonus video .* cannot be played"; then
    echo "the bonus video could not be played"
    exit 1
fi
keep_pictures bonus_video bonus_video_after
if cmp -s "$run/bonus_video.png" "$run/bonus_video_after.png"; then
    echo "the bonus video and the help panel show the same picture"
    exit 1
fi
echo "bonus video played and left; pictures in $build"
