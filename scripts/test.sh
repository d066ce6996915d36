#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# The unit, window and sound-server tests also run built with AddressSanitizer and
# UndefinedBehaviorSanitizer: that tree builds beside the others' tests, and its tests run once
# theirs have ended. Each stage's time is printed as it ends.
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

# The sanitizer tree builds while the main tree's tests run: they spend most of their time
# listening. It builds at idle priority (SCHED_IDLE, idle I/O), so that any waking test thread
# takes the processor from the compiler at once. Only what that pass runs is built there.
sanitizer_build() {
    BUILD_DIR=${build}-sanitize BUILD_TARGET=sanitized_tests \
        chrt --idle 0 ionice -c 3 nice -n 19 "$root/scripts/build.sh" \
        -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF >"${build}-sanitize/build.log" 2>&1
}
mkdir -p "${build}-sanitize"
sanitizer_build &
sanitizer=$!

# Twice as many tests run as there are processors, for the same reason.
status=0
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900) || status=$?
stage_done "tests (the sanitizer tree building beside them)"

build_status=0
wait "$sanitizer" || build_status=$?
cat "${build}-sanitize/build.log"
stage_done "rest of the sanitizer build"
if ((build_status)); then
    echo "test: the sanitizer build failed" >&2
    exit "$build_status"
fi
# Its sound-server tests run only now: two sound servers at once, one client under the
# sanitizers, once delayed an element.
(cd "${build}-sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio') ||
    status=$?
stage_done "sanitizer tests"
echo "test: all in $SECONDS s"
exit "$status"
