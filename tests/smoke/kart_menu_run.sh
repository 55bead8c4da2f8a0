#!/bin/sh
# Runs the program headless with the kart menu script on a save file with the
# kart race open and course 0 won, and checks that it went from the title
# through the file select and the main menu into the kart menu, and from the
# menu into the race: the menu's course panel, the race at its start and the
# race a while later are three different pictures. The run has a folder of
# its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" kart
pictures="kart_menu_drivers kart_menu_course kart_menu_race kart_menu_race_later"
play_script 1510
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 10 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the kart menu"
    exit 1
fi
keep_pictures $pictures
if cmp -s "$run/kart_menu_drivers.png" "$run/kart_menu_course.png"; then
    echo "the course panel was not shown"
    exit 1
fi
if cmp -s "$run/kart_menu_course.png" "$run/kart_menu_race.png" || cmp -s "$run/kart_menu_race.png" "$run/kart_menu_race_later.png"; then
    echo "the race was not shown, or stood still"
    exit 1
fi
echo "title through the kart menu into the open race; pictures in $build"
