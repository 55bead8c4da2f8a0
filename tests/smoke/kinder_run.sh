#!/bin/sh
# Runs the program headless with the kindergarten script on a save folder
# whose garden has the lobby's school gate open, and checks that it went from
# the title through the lobby's school gate into the kindergarten (the hall
# and the corridor shown), through a door into a room and back, out through
# the hall and the lobby's pause menu to the map again, and that the garden
# saved on the way out reads back as it was loaded (the block before its
# checksum trailer). The run has a folder of its own; its pictures land in
# the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" school
pictures="kinder_lobby kinder_hall kinder_corridor kinder_label kinder_walk_out kinder_map"
garden="$save/ZENTHRA__ALF"
[ -s "$garden" ] || { echo "no garden save file in the save folder"; exit 1; }
cp "$garden" "$run/garden_before"
log=$(cd "$run" && "$program" --frames 2400 --script "$script" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with $status"
    echo "$log" | tail -20
    exit 1
fi
modes=$(echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' ')
if [ "$modes" != "0 9 0 1 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after the pet world"
    exit 1
fi
keep_pictures $pictures
for p in kinder_hall kinder_corridor; do
    if cmp -s "$run/kinder_lobby.png" "$run/$p.png"; then
        echo "$p was not shown"
        exit 1
    fi
done
# The garden block sits at 12352 in the file; its trailer at 51812 in it.
if ! cmp -s -n 51812 -i 12352:12352 "$run/garden_before" "$garden"; then
    echo "the garden saved on the way out differs from the one loaded"
    cmp -l -n 51812 -i 12352:12352 "$run/garden_before" "$garden" | head -5
    exit 1
fi
echo "lobby to the kindergarten, a room and back, out to the map, the garden saved unchanged; pictures in $build"
