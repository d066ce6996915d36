#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# Then the unit, window and sound-server tests run once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

"$root/scripts/build.sh"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 900)

# Only what that pass runs is built there.
cmake -S "$root" -B "${build}-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORSEQUIZ_SANITIZE=ON \
    -DMORSEQUIZ_BENCHMARKS=OFF
cmake --build "${build}-sanitize" -j "$(nproc)" --target sanitized_tests
(cd "${build}-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio')
