#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# The unit, window and sound-server tests also run built with AddressSanitizer and
# UndefinedBehaviorSanitizer: that tree builds while the main tree's end-to-end tests run,
# and its tests run once those have ended. Each stage's time is printed as it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
sanitize=${build}-sanitize
stage_started=$SECONDS
stage_done() { # WHAT
    echo "test: $1 in $((SECONDS - stage_started)) s"
    stage_started=$SECONDS
}

"$root/scripts/setup.sh"
stage_done "packages"
"$root/scripts/build.sh"
stage_done "build"

# The real-server tests spend most of their time listening, so twice as many run as there
# are processors.
main_log=$build/test-run.log
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900) >"$main_log" 2>&1 &
main_tests=$!
tail -n +1 -f --pid="$main_tests" "$main_log" &
shown=$!

# The sanitizer tree builds beside the end-to-end tests, which spend minutes listening, at
# idle priority (SCHED_IDLE, idle I/O), so that a waking test thread takes the processor from
# the compiler at once. Not beside the sound-server tests: a recording in a new sample layout,
# on a new stream, lost its first elements on PipeWire with a compiler beside it even so.
# Only what that pass runs is built there.
sound_server_tests_ended() {
    (($(grep -cE 'Test +#[0-9]+: sound_audio(_pipewire)? ' "$main_log") == 2))
}
while kill -0 "$main_tests" 2>/dev/null && ! sound_server_tests_ended; do
    sleep 1
done
mkdir -p "$sanitize"
BUILD_DIR=$sanitize BUILD_TARGET=sanitized_tests \
    chrt --idle 0 ionice -c 3 nice -n 19 "$root/scripts/build.sh" \
    -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF >"$sanitize/build.log" 2>&1 &
sanitizer_build=$!

status=0
wait "$main_tests" || status=$?
wait "$shown" || true
stage_done "tests (the sanitizer tree building beside the end-to-end tests)"
build_status=0
wait "$sanitizer_build" || build_status=$?
cat "$sanitize/build.log"
stage_done "rest of the sanitizer build"
if ((build_status)); then
    echo "test: the sanitizer build failed" >&2
    exit "$build_status"
fi
(cd "$sanitize" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L 'unit|ui|audio') ||
    status=$?
stage_done "sanitizer tests"
echo "test: all in $SECONDS s"
exit "$status"
