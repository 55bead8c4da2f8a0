#!/bin/sh
# Runs the program headless on the demo data with the event attract script and
# checks that the title left alone plays the attract event 361 in story play
# (never the debug selection) and that the title comes back; three pictures
# of the event are left in the current folder.
set -u
program="$1"
script="$2"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
rm -f event_attract_1.png event_attract_2.png event_attract_3.png
log=$("$program" --frames 2000 --script "$script" 2>&1)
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
for f in event_attract_1.png event_attract_2.png event_attract_3.png; do
    [ -s "$f" ] || { echo "no picture $f"; exit 1; }
done
echo "the attract event played and the title came back; pictures in $(pwd)"
