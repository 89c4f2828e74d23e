#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the tests need, builds everything and runs every test four ways: the plain build; the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan); the decoder and video
# window tests built with ThreadSanitizer (build-tsan); and the fuzz targets, each for a short while on its
# kept corpus (build-fuzz, clang's libFuzzer).
#
#   ./test.sh            all three, as CI runs it
#   ./test.sh --plain    the plain build's tests only, for a quick run while developing
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
export CTEST_OUTPUT_ON_FAILURE=1

plain() {
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$here/build"
    (cd "$here/build" && ctest --timeout 600 -j2)
}

# Any report ends the process that made it, and so fails its test. Leaks count unless they are in the
# libraries we build on (tests/support/lsan.supp).
sanitized() {
    cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON \
        -DQUORVEL_BENCH=OFF
    cmake --build "$here/build-asan"
    (cd "$here/build-asan" &&
        ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
        LSAN_OPTIONS="suppressions=$here/tests/support/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --timeout 900 -j2)
}

# The decoder works with mpv's threads, its own scans and the video window's render thread: its tests again
# under ThreadSanitizer. Races inside the libraries we build on are theirs (tests/support/tsan.supp).
threads() {
    cmake -S "$here" -B "$here/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON \
        -DQUORVEL_BENCH=OFF
    cmake --build "$here/build-tsan" --target playback_tests
    (cd "$here/build-tsan" &&
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$here/tests/support/tsan.supp" \
        ctest --timeout 900 -j2 -L '^playback_tests$')
}

fuzz() {
    cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_FUZZ=ON \
        -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$here/build-fuzz"
    (cd "$here/build-fuzz" && ctest --timeout 600)
}

plain
if [ "${1:-}" != "--plain" ]; then
    sanitized
    threads
    fuzz
fi
