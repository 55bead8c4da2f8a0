#!/bin/sh
# Runs the program headless with the lobby gate script on a save folder whose
# file holds a pet key and beside it the demo garden's save file, and checks
# that it went from the title into the pet world's lobby, walked through the
# neutral gate into the neutral garden (the garden saved on the way out has
# the flags a first visit of that garden opens), saw its pond's water drawn
# and came back to the map through the garden's pause menu. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
figure_pixels="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" garden
pictures="pet_gate_map pet_gate_lobby pet_gate_gate pet_gate_garden pet_gate_back"
garden="$save/ZENTHRA__ALF"
[ -s "$garden" ] || { echo "no garden save file in the save folder"; exit 1; }
# The garden block sits at 12352 in the file, its flag word at 12 in it.
flags_before=$(od -An -tu4 -j 12364 -N 4 "$garden" | tr -d ' ')
play_script 1860
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu, the map, and the map again after the pet world"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/pet_gate_lobby.png" "$run/pet_gate_garden.png"; then
    echo "the garden was not shown"
    exit 1
fi
# The pond in the upper right: the water manager draws its scrolling water
# over it, whose ripples are a light blue the flat pond and grass lack.
ripples=$("$figure_pixels" --ripple "$run/pet_gate_garden.png" 77 3 100 22) || { echo "cannot count the water's pixels"; exit 1; }
if [ "$ripples" -lt 150 ]; then
    echo "the pond's water is not drawn (${ripples} pixels of its ripples in the upper right)"
    exit 1
fi
flags_after=$(od -An -tu4 -j 12364 -N 4 "$garden" | tr -d ' ')
if [ $((flags_before & 6)) -ne 0 ] || [ $((flags_after & 6)) -ne 6 ]; then
    echo "the garden flags went from $flags_before to $flags_after: the neutral garden was not entered"
    exit 1
fi
echo "lobby through the neutral gate into its garden and back to the map; pictures in $build"
