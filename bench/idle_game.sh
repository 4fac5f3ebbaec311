#!/bin/bash
# The game's cost at a still screen on the desktop back end: starts
# build/<dir>/bin/dresmul on the demo data under Xvfb, lets it reach the title
# screen (boot, logo and the timed attention notice go by by themselves), then
# reads /proc/PID over a measuring window and ends the game.
#
#   bench/idle_game.sh [BUILD_DIR] [RUNS] [SETTLE_SECONDS] [MEASURE_SECONDS]
#   (defaults: build/release 3 15 20)
#
# Per run: CPU seconds per wall second (utime + stime of every thread over the
# window), peak RSS (VmHWM) at its end, and whether an OpenGL driver is mapped
# into the process. The last line has the medians of the runs.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-3}
settle=${3:-15}
measure=${4:-20}
game=$build/bin/dresmul
if [ ! -x "$game" ]; then
    echo "idle_game.sh: no game at $game (build it first)" >&2
    exit 1
fi
if ! command -v xvfb-run >/dev/null; then
    echo "idle_game.sh: needs xvfb-run" >&2
    exit 1
fi
ticks=$(getconf CLK_TCK)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpus=()
rsss=()
for run in $(seq 1 "$runs"); do
    pidfile=$scratch/pid.$run
    xvfb-run -a -s "-screen 0 1024x768x24" sh -c "\"$game\" & echo \$! >\"$pidfile\"; wait" \
        >"$scratch/out.$run" 2>&1 &
    runner=$!
    for _ in $(seq 1 100); do [ -s "$pidfile" ] && break; sleep 0.1; done
    pid=$(cat "$pidfile")
    sleep "$settle"
    if [ ! -d /proc/"$pid" ]; then
        echo "idle_game.sh: the game ended early:" >&2
        cat "$scratch/out.$run" >&2
        exit 1
    fi
    read -r u0 s0 < <(awk '{print $14, $15}' /proc/"$pid"/stat)
    t0=$(date +%s.%N)
    sleep "$measure"
    read -r u1 s1 < <(awk '{print $14, $15}' /proc/"$pid"/stat)
    t1=$(date +%s.%N)
    hwm=$(awk '/^VmHWM/ {print $2}' /proc/"$pid"/status)
    gl=$(grep -c -E 'libLLVM|swrast_dri|llvmpipe|libGLX_mesa|_dri\.so' /proc/"$pid"/maps || true)
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do [ -d /proc/"$pid" ] || break; sleep 0.1; done
    [ -d /proc/"$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    cpu=$(awk -v a="$u0" -v b="$s0" -v c="$u1" -v d="$s1" -v w0="$t0" -v w1="$t1" -v hz="$ticks" \
        'BEGIN { printf "%.4f", ((c + d) - (a + b)) / hz / (w1 - w0) }')
    rss=$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "run $run: cpu_per_wall $cpu  peak_rss_mib $rss  gl_driver_mappings $gl"
    cpus+=("$cpu")
    rsss+=("$rss")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median of $runs: cpu_per_wall $(median "${cpus[@]}")  peak_rss_mib $(median "${rsss[@]}")"
