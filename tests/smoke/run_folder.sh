# Sourced by the scripted runs that start from a save file: a folder of the
# run's own holding the build folder's demo data and its own save folder of
# the kind given (see the demo-data builder's --save-folder), and a runtime
# folder for the single-instance lock; both go when the run's script exits.
# Usage: run_folder <builder> <save kind>; sets build, run and save.
run_folder() {
    build=$(pwd)
    runtime=$(mktemp -d)
    run=$(mktemp -d)
    trap 'rm -rf "$runtime" "$run"' EXIT
    export XDG_RUNTIME_DIR="$runtime"
    mkdir -p "$run/resource/gd_PC"
    for entry in "$build"/resource/gd_PC/*; do
        name=$(basename "$entry")
        [ "$name" = SAVEDATA ] || ln -s "$entry" "$run/resource/gd_PC/$name"
    done
    save="$run/resource/gd_PC/SAVEDATA"
    "$1" --save-folder "$save" "$2" || { echo "no save folder"; exit 1; }
}

# Copies each named picture (without .png) of the run into the build folder;
# fails the run when one is missing or empty.
keep_pictures() {
    for p in "$@"; do
        [ -s "$run/$p.png" ] || { echo "no picture $p.png"; exit 1; }
        cp "$run/$p.png" "$build/$p.png"
    done
}
