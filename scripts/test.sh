#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# The unit, window and sound-server tests also run built with AddressSanitizer and
# UndefinedBehaviorSanitizer, once the others have ended. Each stage's time is printed as it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
stage_started=$SECONDS
stage_done() { # WHAT
    echo "test: $1 in $((SECONDS - stage_started)) s"
    stage_started=$SECONDS
}

"$root/scripts/setup.sh"
stage_done "packages"
"$root/scripts/build.sh"
stage_done "build"

# The real-server tests spend most of their time listening, so twice as many run as
# there are processors. Nothing builds beside them: with the sanitizer tree compiling at the
# same time, PipeWire delayed an element of the forty answers now and then.
status=0
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900) || status=$?
stage_done "tests"

# Only what that pass runs is built there.
BUILD_DIR=${build}-sanitize BUILD_TARGET=sanitized_tests "$root/scripts/build.sh" \
    -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF
stage_done "sanitizer build"
(cd "${build}-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio') ||
    status=$?
stage_done "sanitizer tests"
echo "test: all in $SECONDS s"
exit "$status"
