#!/bin/sh
# Runs the program headless on the demo data with the attract script and
# checks the attract loop from the title with no save file chosen: the
# story's attract event cut short by a button gives the title back; the demo
# stage's recorded demo, cut short by a button while its result fades in,
# gives the title back at once; and Start then opens the file select. The
# front end logs each mode it enters: the title (mode 0) three times, then the
# file select (mode 9). The run has a folder of its own, with no save file;
# pictures of each step land in the build folder.
# (A demo played through to its end: attract_save_run.sh.)
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder
pictures="attract_demo attract_title_again attract_stage_demo attract_stage_result attract_title_after_cut attract_file_select"
for p in $pictures; do rm -f "$p.png"; done
log=$(cd "$run" && "$program" --frames 4050 --script "$script" --draw-before-shots $draw_before_shots 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
entries=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) (frame \([0-9]*\))$/\1@\2/' | tr '\n' ' ')
modes=$(echo "$entries" | sed 's/@[0-9]*//g')
if [ "$modes" != "0 0 0 9 " ]; then
    echo "the front end went through '${entries}' (mode@frame): not the title three times (at the start, after"
    echo "the event, after the demo) and then the file select on Start"
    echo "$log" | grep -v "^ALSA" | tail -20
    exit 1
fi
frame_of() { echo "$entries" | tr ' ' '\n' | sed -n "${1}p" | sed 's/.*@//'; }
# The script's button at frame 3700 falls in the demo's result fade-in; the
# title must follow at once, not when the demo would have ended (some 1300
# frames later) nor never (the stage left dimmed with its clock running).
after_cut=$(frame_of 3)
if [ "$after_cut" -le 3700 ] || [ "$after_cut" -gt 3850 ]; then
    echo "the demo cut short at frame 3700 gave the title back at frame $after_cut, not at once"
    exit 1
fi
keep_pictures $pictures
for pair in "attract_demo attract_title_again" "attract_stage_demo attract_title_after_cut" \
    "attract_title_after_cut attract_file_select"; do
    set -- $pair
    if cmp -s "$1.png" "$2.png"; then
        echo "the pictures $1 and $2 are the same"
        exit 1
    fi
done
echo "the attract event and a stage demo cut short each gave the title back, and Start opened the file"
echo "select; pictures in $(pwd)"
