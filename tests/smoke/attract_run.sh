#!/bin/sh
# Runs the program headless on the demo data with the attract script and
# checks the attract loop from the title with no save file chosen: the
# story's attract event cut short by a button gives the title back; the demo
# stage's recorded demo plays through its goal and result and gives the title
# back; the next demo, cut short by a button while its result fades in, gives
# the title back at once; and Start then opens the file select. The front end
# logs each mode it enters: the title (mode 0) four times, then the file
# select (mode 9). Pictures of each step are left in the current folder.
set -u
program="$1"
script="$2"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
pictures="attract_demo attract_title_again attract_stage_demo attract_stage_result attract_title_after_demo attract_second_result attract_title_after_cut attract_file_select"
for p in $pictures; do rm -f "$p.png"; done
log=$("$program" --frames 7150 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
entries=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) (frame \([0-9]*\))$/\1@\2/' | tr '\n' ' ')
modes=$(echo "$entries" | sed 's/@[0-9]*//g')
if [ "$modes" != "0 0 0 0 9 " ]; then
    echo "the front end went through '${entries}' (mode@frame): not the title four times (at the start, after"
    echo "the event, after the played demo, after the cut demo) and then the file select on Start"
    echo "$log" | grep -v "^ALSA" | tail -20
    exit 1
fi
frame_of() { echo "$entries" | tr ' ' '\n' | sed -n "${1}p" | sed 's/.*@//'; }
# The script's button at frame 6800 falls in the second demo's result fade-in;
# the title must follow at once, not when the demo would have ended (some
# 1300 frames later) nor never (the stage left dimmed with its clock running).
after_demo=$(frame_of 3)
after_cut=$(frame_of 4)
if [ "$after_demo" -le 4400 ]; then
    echo "the first stage demo gave the title back at frame $after_demo, before its result"
    exit 1
fi
if [ "$after_cut" -le 6800 ] || [ "$after_cut" -gt 6950 ]; then
    echo "the demo cut short at frame 6800 gave the title back at frame $after_cut, not at once"
    exit 1
fi
for p in $pictures; do
    [ -s "$p.png" ] || { echo "no picture $p.png"; exit 1; }
done
for pair in "attract_demo attract_title_again" "attract_stage_demo attract_title_after_demo" \
    "attract_stage_demo attract_stage_result" "attract_title_after_cut attract_file_select"; do
    set -- $pair
    if cmp -s "$1.png" "$2.png"; then
        echo "the pictures $1 and $2 are the same"
        exit 1
    fi
done
echo "the attract event, a stage demo played through and one cut short each gave the title back, and Start"
echo "opened the file select; pictures in $(pwd)"
