#!/bin/sh
# Runs the program headless on the demo data with the front-end script and
# checks that it ends in the main menu (mode 1) after the file select (mode 9),
# with pictures of the title, the file select and the main menu written into
# the current folder (the build folder). The run starts with no save file, as
# a first start does.
set -u
program="$1"
script="$2"
# A runtime folder of its own: the single-instance lock lives there, and the
# smoke run may be running beside this one.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
rm -f front_end_title.png front_end_file_select.png front_end_main_menu.png
rm -f resource/gd_PC/SAVEDATA/ZENTHRA__S*
log=$("$program" --frames 450 --script "$script" 2>&1)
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
echo "$log" | grep -q "^front end: mode 9 " || { echo "the file select was never shown"; exit 1; }
[ -s resource/gd_PC/SAVEDATA/ZENTHRA__S01 ] || { echo "no save file was made"; exit 1; }
for f in front_end_title.png front_end_file_select.png front_end_main_menu.png; do
    [ -s "$f" ] || { echo "no picture $f"; exit 1; }
done
if cmp -s front_end_title.png front_end_main_menu.png || cmp -s front_end_title.png front_end_file_select.png ||
    cmp -s front_end_file_select.png front_end_main_menu.png; then
    echo "two of the title, file select and main menu pictures are the same"
    exit 1
fi
echo "front end reached the main menu; pictures in $(pwd)"
