#!/bin/sh
# Installs what is missing, builds the game and starts it on the demo data.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh

# The game runs from its own directory: the build makes data/ beside it, and
# the save/ and config/ directories it writes into (it never creates
# directories itself).
game=build/release/bin
# An old link to a data directory elsewhere would send the built data there.
if [ -L "$game/data" ]; then
    rm "$game/data"
fi
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDRESMUL_TESTS=OFF -DDRESMUL_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: neither DISPLAY nor WAYLAND_DISPLAY is set; the game needs a desktop session to show its window" >&2
fi
exec "$game/dresmul"
