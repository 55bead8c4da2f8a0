#!/bin/sh
# Runs the program headless on the demo data with the front-end script and
# checks that it ends in the main menu (mode 1) with a picture of the title and
# one of the main menu written into the current folder (the build folder).
set -u
program="$1"
script="$2"
# A runtime folder of its own: the single-instance lock lives there, and the
# smoke run may be running beside this one.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
rm -f front_end_title.png front_end_main_menu.png
log=$("$program" --frames 360 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
last=$(echo "$log" | grep "^front end: mode" | tail -1)
case "$last" in
"front end: mode 1 "*) ;;
*)
    echo "the front end did not end in the main menu: '${last}'"
    echo "$log" | grep "^front end"
    exit 1
    ;;
esac
echo "$log" | grep -q "^front end: mode 0 " || { echo "the title was never shown"; exit 1; }
for f in front_end_title.png front_end_main_menu.png; do
    [ -s "$f" ] || { echo "no picture $f"; exit 1; }
done
if cmp -s front_end_title.png front_end_main_menu.png; then
    echo "the title and the main menu pictures are the same"
    exit 1
fi
echo "front end reached the main menu; pictures in $(pwd)"
