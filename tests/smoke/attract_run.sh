#!/bin/sh
# Runs the program headless on the demo data with the attract script and
# checks that the title hands over its demo and comes back when a button is
# pressed: the title (front-end mode 0) is entered twice, with a picture of the
# demo and one of the title again written into the current folder.
set -u
program="$1"
script="$2"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
rm -f attract_demo.png attract_title_again.png
log=$("$program" --frames 2000 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
titles=$(echo "$log" | grep -c "^front end: mode 0 ")
if [ "$titles" -lt 2 ]; then
    echo "the title did not come back after the demo (entered $titles times)"
    echo "$log" | grep -v "^ALSA" | tail -20
    exit 1
fi
for f in attract_demo.png attract_title_again.png; do
    [ -s "$f" ] || { echo "no picture $f"; exit 1; }
done
if cmp -s attract_demo.png attract_title_again.png; then
    echo "the demo and the title pictures are the same"
    exit 1
fi
echo "the attract demo played and the title came back; pictures in $(pwd)"
