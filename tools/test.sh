#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs the whole test
# suite; then builds the tests of the threaded parts (sound and the audio
# stand-in, windows and the main loop, layers) with ThreadSanitizer and runs
# them.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh

# JOBS caps the parallel jobs (all processors by default).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRESMUL_SANITIZE=address,undefined -DDRESMUL_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300

tsan_folders="sound platform/audio platform/windows frame/window graphics/layers"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRESMUL_SANITIZE=thread -DDRESMUL_WERROR=ON -DDRESMUL_BENCH=OFF \
    "-DDRESMUL_TEST_FOLDERS=$(echo $tsan_folders | tr ' ' ';')" >/dev/null
cmake --build build/tsan -j "$jobs" --target $(for f in $tsan_folders; do printf 'tests_%s ' "$f" | tr / _; done)
# The desktop runs and the layout checks have no threads of their own.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300 -LE 'desktop|layout'

echo "test.sh: all tests passed"
