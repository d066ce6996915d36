#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need a
# display or an audio server start private ones themselves (tests/support/pulse-rig.sh).
# The unit, window and sound-server tests also run built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Each stage's time is printed as it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
sanitized=${build}-sanitize
stage_started=$SECONDS
stage_done() { # WHAT
    echo "test: $1 in $((SECONDS - stage_started)) s"
    stage_started=$SECONDS
}

"$root/scripts/setup.sh"
stage_done "packages"
# The main tree's ctest also runs the sanitizer tree's sound-server tests, so that they
# share its lanes and its locks.
"$root/scripts/build.sh" -DMORSEQUIZ_SANITIZED_TREE="$sanitized"
stage_done "build"
# Only what the sanitizer pass runs is built there.
BUILD_DIR=$sanitized BUILD_TARGET=sanitized_tests "$root/scripts/build.sh" \
    -DMORSEQUIZ_SANITIZE=ON -DMORSEQUIZ_BENCHMARKS=OFF
stage_done "sanitizer build"

# Nothing busy runs beside the tests that listen to an audio server: with a compiler beside
# them, PipeWire now and then lost the start of a new stream. So both trees are built
# first, and the tests that only compute run next, in both trees, on every core.
status=0
quick='unit|ui'
for tree in "$build" "$sanitized"; do
    (cd "$tree" && ctest --output-on-failure -j "$(nproc)" --timeout 900 -L "$quick") || status=$?
done
stage_done "unit and window tests, both trees"

# Two more builds of the program, in copies of the sources, whose packages must be the
# same byte for byte; they compile, so they too run before any test listens.
(cd "$build" && ctest --output-on-failure --timeout 1800 -L reproducible) || status=$?
stage_done "reproducible build"

# The rest spend most of their time listening, each with servers of its own, so twice
# as many run as there are processors.
(cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900 -LE "$quick|reproducible") || status=$?
stage_done "tests with servers, the sanitizer tree's sound-server tests among them"
echo "test: all in $SECONDS s"
exit "$status"
