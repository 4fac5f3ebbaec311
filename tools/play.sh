#!/bin/sh
# Installs what is missing, builds the game and starts it on the demo data, in
# a window of the desktop session. The build is quiet unless it fails.
set -eu
cd "$(dirname "$0")/.."

case "${DRESMUL_HEADLESS:-}" in
    "" | 0) ;;
    *)
        echo "play.sh: the game cannot be played headless yet (DRESMUL_HEADLESS is set); unset it and run play.sh in a desktop session, or run the headless tests with ./tools/test.sh" >&2
        exit 2
        ;;
esac
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "play.sh: no display to show the game on; run it in a desktop session, or as: xvfb-run ./tools/play.sh" >&2
    exit 1
fi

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
log=build/release/play-build.log
if [ ! -x "$game/dresmul" ]; then
    echo "play.sh: building the game (the first build takes a few minutes)" >&2
fi
mkdir -p build/release
if ! { cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDRESMUL_TESTS=OFF -DDRESMUL_BENCH=OFF &&
    cmake --build build/release -j "$jobs"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "play.sh: the build failed (its output is in $log)" >&2
    exit 1
fi
exec "$game/dresmul"
