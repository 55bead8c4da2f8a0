#!/bin/sh
# Runs the program headless on the demo data with the event attract script and
# checks that the title left alone plays the attract event 361 in story play
# (never the debug selection) and that the title comes back. The run has a folder
# of its own, with no save file; three pictures of the event land in the
# build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder
rm -f event_attract_1.png event_attract_2.png event_attract_3.png
log=$(cd "$run" && "$program" --frames 2000 --script "$script" --draw-before-shots $draw_before_shots 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
if ! echo "$log" | grep -q "^event: 361 (frame [0-9]*)$"; then
    echo "the attract event 361 did not play in story play"
    echo "$log" | grep -v "^ALSA" | tail -20
    exit 1
fi
if echo "$log" | grep -q "^event: .* debug$"; then
    echo "an event played in debug play"
    exit 1
fi
titles=$(echo "$log" | grep -c "^front end: mode 0 ")
if [ "$titles" -lt 2 ]; then
    echo "the title did not come back after the event (entered $titles times)"
    exit 1
fi
keep_pictures event_attract_1 event_attract_2 event_attract_3
echo "the attract event played and the title came back; pictures in $(pwd)"
