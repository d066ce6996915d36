#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# The unit, window and sound-server tests also run built with AddressSanitizer and
# UndefinedBehaviorSanitizer; that tree builds while the end-to-end tests wait for their
# recordings to play, at the lowest priority, so that it takes only the processor time they
# leave: a starved audio server or capture drops sound, and the tests would hear it.
# Each stage's time is printed as it ends; the sanitizer pass's lines start with "sanitizer:".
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

# Only what that pass runs is built there, while the main tree's tests run. Its own tests wait
# for those to end: two sound-server tests at once, one of them under the sanitizers, made
# PipeWire drop sound.
sanitizer_build() {
    BUILD_DIR=${build}-sanitize BUILD_TARGET=sanitized_tests nice -n 19 "$root/scripts/build.sh" \
        -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF
    stage_done "sanitizer build"
}
sanitizer_build 2>&1 | sed -u 's/^/sanitizer: /' &
sanitizer=$!

# The real-server tests spend most of their time listening, so twice as many run as
# there are processors.
status=0
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900) || status=$?
stage_done "tests"
if wait "$sanitizer"; then
    (cd "${build}-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio') ||
        status=$?
    stage_done "sanitizer tests"
else
    status=1
fi
echo "test: all in $SECONDS s"
exit "$status"
