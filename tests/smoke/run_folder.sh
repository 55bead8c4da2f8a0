# Sourced by the scripted runs: a folder of the run's own holding the build
# folder's demo data, with a save folder of its own, and a runtime folder for
# the single-instance lock; both go when the run's script exits.
# Usage: run_folder <builder> <save kind> fills the save folder with a save
# of the kind given (see the demo-data builder's --save-folder); run_folder
# with no arguments leaves it empty, as on a first start. Sets build, run and
# save.
run_folder() {
    build=$(pwd)
    runtime=$(mktemp -d)
    run=$(mktemp -d)
    trap 'rm -rf "$runtime" "$run"' EXIT
    export XDG_RUNTIME_DIR="$runtime"
    mkdir -p "$run/resource/gd_PC"
    # One link call for the data set's some 900 entries: a process for each
    # (a basename and a link per file) took most of a run's CPU time when
    # eight runs started side by side. The build's own save folder is not
    # taken (only its link goes).
    ln -s "$build"/resource/gd_PC/* "$run/resource/gd_PC/"
    rm -f "$run/resource/gd_PC/SAVEDATA"
    save="$run/resource/gd_PC/SAVEDATA"
    if [ $# -ge 2 ]; then
        "$1" --save-folder "$save" "$2" || { echo "no save folder"; exit 1; }
    else
        mkdir -p "$save"
    fi
    # The run draws in a window of 480 x 270, as wide for its height as the
    # default 853 x 480 (the wide layouts stay): the software renderer's time
    # goes with the pixels it fills (at 640 x 360 the space run took 43 % more
    # CPU time), and the pictures stay readable.
    mkdir -p "$run/Config"
    sed 's/Width="[0-9]*"/Width="480"/; s/Height="[0-9]*"/Height="270"/' \
        "$build/Config/UserConfig.cfg" > "$run/Config/UserConfig.cfg" || { echo "no launch configuration"; exit 1; }
    cp "$build/Config/Keyboard.cfg" "$run/Config/" || { echo "no keyboard configuration"; exit 1; }
}

# Copies each named picture (without .png) of the run into the build folder;
# fails the run when one is missing or empty.
keep_pictures() {
    for p in "$@"; do
        [ -s "$run/$p.png" ] || { echo "no picture $p.png"; exit 1; }
        cp "$run/$p.png" "$build/$p.png"
    done
}

# The frames drawn before each picture (see the program's
# --draw-before-shots): the game draws every frame whole, so a run that fills
# the pixels of only its pictures' frames gets the same pictures, at a third
# of the CPU time (the space run: 179 s drawing every frame, 66 s drawing
# these).
draw_before_shots=2

# Plays the run's script for the given number of frames in the run's folder
# (the program and script from the caller's "$program" and "$script"); sets
# log to what it printed, and fails the run when the program fails.
play_script() {
    log=$(cd "$run" && "$program" --frames "$1" --script "$script" --draw-before-shots $draw_before_shots 2>&1)
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "the program exited with $status"
        echo "$log" | tail -20
        exit 1
    fi
}

# The byte at the given offset of a file, as a decimal number.
byte_at() {
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

# The front end's modes in the order the log shows them, each followed by a
# space ("0 9 0 1 " for the title, the file select, the title, the menu).
front_end_modes() {
    echo "$log" | grep "^front end: mode" | sed 's/^front end: mode \([0-9]*\) .*/\1/' | tr '\n' ' '
}

# The stages' beginnings and clears in the log's order, each followed by a
# comma ("13 begins,13 cleared,").
stage_sequence() {
    echo "$log" | sed -n 's/^stage \([0-9]*\): \(begins\|cleared\).*/\1 \2/p' | tr '\n' ','
}
