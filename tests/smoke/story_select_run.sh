#!/bin/sh
# Runs the program headless with the story-select script on a save file that
# has cleared the first story, and checks that it went from the title through
# the file select and the main menu to the story select and from the first
# story's sixth episode into stage 03. The run has a folder of its own; its
# pictures land in the build folder.
set -u
program="$1"
script="$2"
. "$(dirname "$0")/run_folder.sh"
run_folder "$3" story
play_script 1210
modes=$(front_end_modes)
if [ "$modes" != "0 9 0 1 2 " ]; then
    echo "the front end went through modes '${modes}', not the title, the file select, the main menu and the story select"
    exit 1
fi
if echo "$log" | grep -q "is not built"; then
    echo "the episode named a stage that is not built:"
    echo "$log" | grep "is not built"
    exit 1
fi
keep_pictures story_select_stories story_select_episodes story_select_stage
if cmp -s "$run/story_select_episodes.png" "$run/story_select_stage.png"; then
    echo "the stage was not shown"
    exit 1
fi
echo "title to stage 03 through the story select; pictures in $build"
