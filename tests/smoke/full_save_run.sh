#!/bin/sh
# Runs the program headless into the pet world and back on a save folder
# with no room left, and checks that leaving it keeps the garden and story
# saves as they were, logs each failed write with its file's name, says the
# failure in words in the notice window (still up, waiting for its button,
# when a saved game would long have gone on) and goes on to the map once
# the button is pressed. The save folder is a file system of its own, made
# just big enough for the saves and filled (a tmpfs, which needs the right
# to mount); where that cannot be made, a folder stands where each save's
# temporary would go, and the writes fail as on a full disk. The run has a
# folder of its own; its pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" garden
cp -a "$save" "$run/saves_before"
mounted=0
if mount -t tmpfs -o size=96k tmpfs "$save" 2>/dev/null; then
    mounted=1
    trap 'umount "$save" 2>/dev/null; rm -rf "$runtime" "$run"' EXIT
    cp -a "$run/saves_before/." "$save/" || { echo "the saves do not fit the small file system"; exit 1; }
    dd if=/dev/zero of="$save/filler" bs=1k count=200 2>/dev/null
    room=$(df -k "$save" | awk 'NR == 2 { print $4 }')
    [ "$room" = 0 ] || { echo "the save folder still has $room KiB free"; exit 1; }
    how="a full 96 KiB file system"
else
    mkdir "$save/ZENTHRA__ALF.replacing.tmp" "$save/ZENTHRA__ALF.next.replacing.tmp" "$save/ZENTHRA__S01.replacing.tmp"
    how="folders where the saves' temporaries go (no right to mount a file system)"
fi
play_script 2010
# The garden saved with the player's save is written under its pending name
# first (".next"), to go into place once the player's save has landed.
for name in ZENTHRA__ALF ZENTHRA__S01; do
    cmp -s "$run/saves_before/$name" "$save/$name" || { echo "$name changed although its write failed"; exit 1; }
    echo "$log" | grep -Eq "save error : ./resource/gd_PC/SAVEDATA/$name(\.next)? not written" ||
        { echo "the failed write of $name is not in the log"; exit 1; }
done
[ ! -e "$save/ZENTHRA__ALF.next" ] || { echo "a garden is left waiting for a save that failed"; exit 1; }
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 3 3 " ]; then
    echo "the front end went through modes '${modes}', not on to the map after the failed save's notice"
    exit 1
fi
keep_pictures full_save_notice full_save_back
# The notice window's inside (the pet world's 640 x 480 screen centred in
# the picture): its words are the near-white pixels there, counted in pixels
# of a picture 480 tall (the box's 180 x 100), whatever the window's size.
ink() {
    ffmpeg -loglevel error -i "$run/$1.png" \
        -vf "crop=w=180*ih/480:h=100*ih/480:x=(iw-ih*4/3)/2+230*ih/480:y=170*ih/480,format=gray" \
        -f rawvideo - | od -An -v -tu1 |
        awk '{ for (i = 1; i <= NF; i++) { all++; if ($i > 200) n++ } } END { print all ? int(n * 18000 / all + 0.5) : 0 }'
}
words=$(ink full_save_notice)
if [ "$words" -lt 300 ]; then
    echo "the notice window shows no words (${words} light pixels where its text goes)"
    exit 1
fi
back=$(ink full_save_back)
if [ "$back" -ge 300 ]; then
    echo "the notice is still shown on the map (${back} light pixels)"
    exit 1
fi
echo "saves kept and the failure told in words (${words} light pixels) on $how, then on to the map; pictures in $build"
