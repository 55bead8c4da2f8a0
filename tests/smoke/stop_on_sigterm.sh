#!/usr/bin/env bash
# The program started headless in a folder with no data keeps running frames
# until it receives SIGTERM, then shuts down and exits 0.
# Usage: stop_on_sigterm.sh <path to zenthra>
set -u
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$folder"
"$program" > run.log 2>&1 &
pid=$!
# Wait until start-up has got as far as looking for its data (a loaded
# machine can take several seconds), then let it run frames for a moment.
for _ in $(seq 1 600); do
    grep -q "no data folder" run.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program stopped before it was asked to"
    cat run.log
    exit 1
fi
kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not stop within 10 s of SIGTERM"
    kill -KILL "$pid"
    exit 1
fi
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program exited with status $status"
    cat run.log
    exit 1
fi
grep -q "no data folder" run.log || { echo "the missing data folder was not reported"; cat run.log; exit 1; }
echo "stopped on SIGTERM with status 0"
