#!/usr/bin/env bash
# Builds the game and starts it on the data in build/resource (the demo data
# set, unless the original data was put there). Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh build -DCMAKE_BUILD_TYPE=Release -DZENTHRA_TESTS=OFF
cd build && exec ./zenthra "$@"
