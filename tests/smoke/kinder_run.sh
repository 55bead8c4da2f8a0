#!/bin/sh
# Runs the program headless with the kindergarten script on a save folder
# whose garden has the lobby's school gate open, and checks that it went from
# the title through the lobby's school gate into the kindergarten (the hall
# and the corridor shown), into the black market, bought the stock's first
# entry and came back, out through the hall and the lobby's pause menu to the
# map again, and that the garden saved on the way out reads back as it was
# loaded but for the shop's fields: the bought item waits in the delivery
# queue behind the one the garden had, the stock and its renewal time are
# stored, and the story save holds the ring total less the price. Back in
# the corridor after the shop, the item icon row shows again with the bought
# item beside the garden's. The run has a folder of its own; its pictures
# land in the build folder.
set -u
program="$1"
script="$2"
figure_pixels="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" school
pictures="kinder_lobby kinder_hall kinder_corridor kinder_label kinder_corridor_back kinder_shop_menu kinder_shop_list kinder_shop_bought kinder_walk_out kinder_map"
garden="$save/ZENTHRA__ALF"
[ -s "$garden" ] || { echo "no garden save file in the save folder"; exit 1; }
cp "$garden" "$run/garden_before"
play_script 3150
modes=$(front_end_modes)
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
# Pixels of a box (percent of the picture) that differ between two pictures.
differing() {
    "$figure_pixels" --differ "$run/$1.png" "$run/$2.png" $3 $4 $5 $6 || { echo "cannot compare $1.png"; exit 1; }
}
# The rooms hide the item icon row; the corridor shows it again. Its first
# icon (the garden's item) stands where it stood on the first visit, and the
# bought item's icon beside it covers floor that the first visit showed.
first=$(differing kinder_corridor kinder_corridor_back 18 86 21 91)
if [ "$first" -gt 60 ]; then
    echo "the corridor after the shop does not show the item icon row ($first pixels of its first icon differ)"
    exit 1
fi
second=$(differing kinder_corridor kinder_corridor_back 23 86 26 91)
if [ "$second" -lt 300 ]; then
    echo "the corridor after the shop shows no icon of the bought item ($second pixels differ)"
    exit 1
fi
# The garden block sits at 12352 in the file; its trailer at 51812 in it.
# The shop's fields (2572 to 2659) change with the purchase; the rest stays.
if ! cmp -s -n 2572 -i 12352:12352 "$run/garden_before" "$garden" ||
   ! cmp -s -n 49152 -i 15012:15012 "$run/garden_before" "$garden"; then
    echo "the garden saved on the way out differs from the one loaded outside the shop's fields"
    cmp -l -n 51812 -i 12352:12352 "$run/garden_before" "$garden" | awk '$1 < 2573 || $1 > 2660' | head -5
    exit 1
fi
word() { od -An -t"$2" -j $((12352 + $1)) -N"$3" "$garden" | tr -d ' '; }
queue=$(word 2580 d4 4)
stock=$(word 2576 d4 4)
next=$(word 2572 u4 4)
item=$(word 2650 u1 1)
if [ "$queue" != 2 ] || { [ "$item" != 3 ] && [ "$item" != 7 ]; }; then
    echo "the delivery queue holds $queue items (the second of category $item), not the garden's one and a bought fruit or seed"
    exit 1
fi
if [ "$stock" -le 0 ] || [ "$next" -le 0 ]; then
    echo "the shop's stock ($stock entries) or its renewal time ($next) was not saved"
    exit 1
fi
# The story save written after the garden on the way out: its record sits at
# 10304 in the file, the ring total at 48 in it; the school's 3000 rings less
# the price paid.
story="$save/ZENTHRA__S01"
rings=$(od -An -tu4 -j $((10304 + 48)) -N4 "$story" | tr -d ' ')
if [ -z "$rings" ] || [ "$rings" -ge 3000 ] || [ "$rings" -le 0 ]; then
    echo "the story save holds a ring total of '$rings', not the 3000 rings less the price paid"
    exit 1
fi
echo "lobby to the kindergarten, the shop and a purchase, out to the map, the garden saved with the bought item; pictures in $build"
