#!/bin/sh
# Installs what is missing, builds the game and starts it on the demo data, in
# a window of the desktop session. The build is quiet unless it fails.
#
# With DRESMUL_HEADLESS=1 it plays an input file instead, with no window:
#   DRESMUL_HEADLESS=1 ./tools/play.sh INPUT [TRACE]
#   DRESMUL_HEADLESS=1 DRESMUL_INPUT=INPUT [DRESMUL_TRACE=TRACE] ./tools/play.sh
# The trace goes to TRACE (default: the standard output) and the frames the
# input's "shot" lines ask for beside it (DRESMUL_SHOTS names another directory).
set -eu
started_in=$(pwd)
cd "$(dirname "$0")/.."

headless=0
case "${DRESMUL_HEADLESS:-}" in
    "" | 0) ;;
    *) headless=1 ;;
esac
input=${1:-${DRESMUL_INPUT:-}}
trace=${2:-${DRESMUL_TRACE:-}}
if [ "$headless" = 1 ]; then
    if [ -z "$input" ]; then
        echo "play.sh: headless play needs an input file: DRESMUL_HEADLESS=1 ./tools/play.sh INPUT [TRACE], or DRESMUL_INPUT=INPUT" >&2
        exit 2
    fi
    if [ ! -r "$input" ]; then
        echo "play.sh: cannot read the input file $input" >&2
        exit 2
    fi
    # Paths as given, from where play.sh was started.
    case "$input" in /*) ;; *) input="$started_in/$input" ;; esac
    if [ -n "$trace" ]; then
        case "$trace" in /*) ;; *) trace="$started_in/$trace" ;; esac
    fi
elif [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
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

if [ "$headless" = 1 ]; then
    if [ -n "$trace" ]; then
        shots=${DRESMUL_SHOTS:-$(dirname "$trace")}
        exec "$game/playthrough" --shots "$shots" --trace "$trace" "$input"
    fi
    exec "$game/playthrough" --shots "${DRESMUL_SHOTS:-$started_in}" "$input"
fi
exec "$game/dresmul"
