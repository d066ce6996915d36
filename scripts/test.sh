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

# Only what that pass runs is built there.
sanitizer_pass() {
    BUILD_DIR=${build}-sanitize BUILD_TARGET=sanitized_tests nice -n 19 "$root/scripts/build.sh" \
        -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF
    stage_done "sanitizer build"
    (cd "${build}-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio')
    stage_done "sanitizer tests"
}
sanitizer_pass 2>&1 | sed -u 's/^/sanitizer: /' &
sanitizer=$!

# The real-server tests spend most of their time listening, so twice as many run as
# there are processors.
status=0
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900) || status=$?
stage_done "tests"
wait "$sanitizer" || status=$?
echo "test: all in $SECONDS s"
exit "$status"
