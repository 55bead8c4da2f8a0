#!/bin/sh
# Runs the program headless with the pet-key script on a save folder with no
# file, and checks that a new player opens the pet world by play: on the
# first story's first stage the ground attack breaks the pet container, the
# key it lets out is taken by walking onto its spot (the HUD shows the key
# beside the ring counter from then on: the gold of its mark, counted by the
# figure-pixel tool, the fourth argument), the stage is cleared with it and
# the story goes on to stage 90, the pet world's lobby, where the character
# is in view. The run has a folder of its own; its pictures land in the
# build folder.
set -u
program="$1"
script="$2"
probe="$4"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" empty
play_script 3790
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 5 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the story select"
    exit 1
fi
# Stage 13 once, cleared, and the pet world's lobby after it (without the
# key the story would go on to stage 60).
stages=$(stage_sequence)
if [ "$stages" != "13 begins,13 cleared,90 begins," ]; then
    echo "the stages went '${stages}', not stage 13 to its clear and on to the pet world (stage 90)"
    exit 1
fi
keep_pictures pet_key_container pet_key_broken pet_key_taken pet_key_goal pet_key_result pet_key_lobby
for p in pet_key_container pet_key_broken pet_key_taken pet_key_lobby; do
    figure=$("$probe" "$run/$p.png") || { echo "cannot count the character's pixels in $p.png"; exit 1; }
    if [ "$figure" -lt 200 ]; then
        echo "$p.png: the character is not in view near the middle (${figure} of its pixels in the middle third)"
        exit 1
    fi
done
# The key's mark right of the ring counter: absent beside the container and
# after the break, there once the key is taken, at the goal and on the
# result board.
for p in pet_key_container pet_key_broken pet_key_taken pet_key_goal pet_key_result; do
    key=$("$probe" --gold "$run/$p.png" 19 19 24 24) || { echo "cannot read $p.png"; exit 1; }
    case $p in
    pet_key_container | pet_key_broken) want=absent ;;
    *) want=shown ;;
    esac
    if [ "$want" = absent ] && [ "$key" -gt 20 ]; then
        echo "$p.png: the HUD shows a key before it is taken (${key} gold pixels)"
        exit 1
    fi
    if [ "$want" = shown ] && [ "$key" -lt 100 ]; then
        echo "$p.png: the HUD shows no key (${key} gold pixels)"
        exit 1
    fi
done
# The container stands before the player, then breaks: the middle of the
# picture changes.
broken=$("$probe" --differ "$run/pet_key_container.png" "$run/pet_key_broken.png" 20 10 80 60) || {
    echo "cannot compare the container before and after the attack"
    exit 1
}
if [ "$broken" -lt 20000 ]; then
    echo "the container did not break (${broken} pixels changed)"
    exit 1
fi
# The lobby is shown, not the result board.
lobby=$("$probe" --differ "$run/pet_key_result.png" "$run/pet_key_lobby.png" 0 20 100 80) || {
    echo "cannot compare the result with the lobby"
    exit 1
}
if [ "$lobby" -lt 100000 ]; then
    echo "the pet world's lobby was not shown (${lobby} pixels differ from the result board)"
    exit 1
fi
echo "the pet key taken on stage 13 and the pet world opened after its clear; pictures in $build"
