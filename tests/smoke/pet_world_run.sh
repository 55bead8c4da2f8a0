#!/bin/sh
# Runs the program headless with the pet world script on a save folder whose
# file holds a pet key and beside it the demo garden's save file, and checks
# that it went from the title through the main menu and the stage select map
# into the pet world's lobby (its title shown, the character in view), walked
# there and came back to the map through the pause menu, and that the garden
# the pet world saved on the way out reads back as it was (the block before
# its checksum trailer, whose filler bytes are drawn anew at each save). The
# run has a folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
figure_pixels="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" garden
pictures="pet_world_map pet_world_lobby pet_world_walk pet_world_back"
garden="$save/ZENTHRA__ALF"
[ -s "$garden" ] || { echo "no garden save file in the save folder"; exit 1; }
cp "$garden" "$run/garden_before"
play_script 2010
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after the pet world"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/pet_world_map.png" "$run/pet_world_lobby.png"; then
    echo "the pet world was not shown"
    exit 1
fi
figure=$("$figure_pixels" "$run/pet_world_lobby.png") || { echo "cannot count the character's pixels"; exit 1; }
if [ "$figure" -lt 200 ]; then
    echo "the character is not in view near the middle of the lobby (${figure} of its pixels in the middle third)"
    exit 1
fi
# The garden block sits at 12352 in the file; its trailer at 51812 in it.
if ! cmp -s -n 51812 -i 12352:12352 "$run/garden_before" "$garden"; then
    echo "the garden saved on the way out differs from the one loaded"
    cmp -l -n 51812 -i 12352:12352 "$run/garden_before" "$garden" | head -5
    exit 1
fi
echo "title to the pet world's lobby and back to the map, the garden saved unchanged; pictures in $build"
