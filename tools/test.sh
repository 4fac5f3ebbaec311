#!/bin/sh
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs the whole test
# suite; then builds the sound tests with ThreadSanitizer and runs them.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRESMUL_SANITIZE=address,undefined -DDRESMUL_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300

if [ -d tests/sound ]; then
    cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDRESMUL_SANITIZE=thread -DDRESMUL_WERROR=ON -DDRESMUL_BENCH=OFF \
        -DDRESMUL_TEST_FOLDERS=sound >/dev/null
    cmake --build build/tsan -j "$jobs" --target tests_sound
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300
fi
echo "test.sh: all tests passed"
