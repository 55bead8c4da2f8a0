#!/usr/bin/env bash
# The program's window ended from outside on a real X server (Xvfb): destroyed
# by another client, its connection cut (a window manager's kill), and
# destroyed after being hidden. Each time the program ends as a close does,
# with status 0 and our log line, not through an X error. Skipped (status 77)
# where there is no Xvfb.
# Usage: window_destroyed.sh <path to zenthra> <path to x_window_end>
set -u
program=$1
ender=$2
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb: skipped"; exit 77; }
folder=$(mktemp -d)
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$folder"' EXIT
cd "$folder" || exit 1

# A display number of its own: Xvfb writes the one it took.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
done
[ -s "$folder/display" ] || { echo "Xvfb did not start: skipped"; cat "$folder/xvfb.log"; exit 77; }
export DISPLAY=":$(head -n1 "$folder/display")"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$folder"

failed=0
for mode in destroy kill hide-destroy; do
    "$program" > "run-$mode.log" 2>&1 &
    pid=$!
    if ! "$ender" "$pid" "$mode"; then
        echo "$mode: the program's window was not found"
        kill -KILL "$pid" 2>/dev/null
        cat "run-$mode.log"
        exit 1
    fi
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "$mode: the program still runs 30 s after its window went"
        kill -KILL "$pid"
        cat "run-$mode.log"
        exit 1
    fi
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ] || ! grep -q "window was destroyed from outside" "run-$mode.log" ||
       grep -q "X Error\|X connection\|XIO" "run-$mode.log"; then
        echo "$mode: the program exited with status $status:"
        cat "run-$mode.log"
        failed=1
    else
        echo "$mode: ended with status 0"
    fi
done
exit $failed
