#!/bin/sh
# Runs the program headless with the entrance script on a save folder whose
# file holds a pet key and beside it the demo garden's save file, and checks
# that it went from the garden through the stadium into the race entrance:
# the stadium menu's choices one under the other, no stage counters drawn;
# the race select shows its title plate and the Beginner race plate over the
# hall's night sky, the creature select its sub-title plate, the course select its
# group plates and info windows (gone once the course is chosen), and the
# race started after it. The run has a folder of its own; its pictures land
# in the build folder.
set -u
program="$1"
script="$2"
figure_pixels="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" garden
pictures="entrance_garden entrance_stadium entrance_race entrance_vobi entrance_course entrance_start entrance_race_start"
play_script 3660
keep_pictures $pictures
# Lit pixels of a box (percent of the picture) of a picture, at least `least`.
lit_at_least() {
    count=$("$figure_pixels" --lit "$run/$1.png" $2 $3 $4 $5) || { echo "cannot read $1.png"; exit 1; }
    if [ "$count" -lt "$6" ]; then
        echo "$1.png: $7 ($count lit pixels)"
        exit 1
    fi
}
# Pixels of a box that differ between two pictures, at least `least`.
differ_at_least() {
    count=$("$figure_pixels" --differ "$run/$1.png" "$run/$2.png" $3 $4 $5 $6) || { echo "cannot compare $1.png"; exit 1; }
    if [ "$count" -lt "$7" ]; then
        echo "$1.png and $2.png: $8 ($count pixels differ)"
        exit 1
    fi
}
for p in entrance_garden entrance_stadium entrance_race; do
    for q in entrance_garden entrance_stadium entrance_race; do
        if [ "$p" != "$q" ] && cmp -s "$run/$p.png" "$run/$q.png"; then
            echo "$p.png and $q.png are the same picture: the garden, the stadium and the entrance were not all shown"
            exit 1
        fi
    done
done
# Lit pixels of a box of a picture, at most `most`.
lit_at_most() {
    count=$("$figure_pixels" --lit "$run/$1.png" $2 $3 $4 $5) || { echo "cannot read $1.png"; exit 1; }
    if [ "$count" -gt "$6" ]; then
        echo "$1.png: $7 ($count lit pixels)"
        exit 1
    fi
}
# The stadium menu: its two choices stacked with the black of the hall
# between them, not over each other; no stage clock in the upper left (the
# pet world shows no stage counters).
lit_at_least entrance_stadium 40 23 60 29 3000 "no first choice on the stadium menu"
lit_at_least entrance_stadium 40 36 60 41 3000 "no second choice on the stadium menu"
lit_at_most entrance_stadium 40 32 60 34 0 "the stadium menu's choices lie over each other"
lit_at_most entrance_stadium 5 5 22 12 0 "the stage clock over the stadium menu"
# Bright pixels (a channel of at least 160) of a box of a picture, at most
# or at least `count`: plates, letters and digits, not the hall's night sky.
bright_at_most() {
    count=$("$figure_pixels" --bright "$run/$1.png" $2 $3 $4 $5) || { echo "cannot read $1.png"; exit 1; }
    if [ "$count" -gt "$6" ]; then
        echo "$1.png: $7 ($count bright pixels)"
        exit 1
    fi
}
bright_at_least() {
    count=$("$figure_pixels" --bright "$run/$1.png" $2 $3 $4 $5) || { echo "cannot read $1.png"; exit 1; }
    if [ "$count" -lt "$6" ]; then
        echo "$1.png: $7 ($count bright pixels)"
        exit 1
    fi
}
# The entrance's sky: a dim blue above the hall in the upper left, where the
# stage clock would be.
lit_at_least entrance_race 5 5 14 12 1000 "no sky above the hall"
bright_at_most entrance_race 5 5 14 12 0 "the stage clock over the race select"
# Over the sky above the hall: the title plate and the Beginner race plate.
bright_at_least entrance_race 25 10 50 16 3500 "no title plate over the race select"
bright_at_least entrance_race 30 22 55 27 4000 "no Beginner race plate"
# The sub-title plate of the creature select, right of the title.
bright_at_least entrance_vobi 62 19 80 24 2000 "no sub-title plate over the creature select"
# The course select's group plates (left) and info windows (right) leave
# when the course is chosen.
differ_at_least entrance_course entrance_start 15 31 55 62 20000 "no group plates on the course select"
differ_at_least entrance_course entrance_start 60 22 84 75 20000 "no info windows on the course select"
differ_at_least entrance_start entrance_race_start 0 0 100 100 100000 "the race did not start"
echo "garden to the stadium, the entrance's pages and the start of a race; pictures in $build"
