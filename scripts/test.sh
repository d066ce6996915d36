#!/usr/bin/env bash
# Installs what is missing, builds, and runs tests; each stage's time is printed as it ends.
#
#   test.sh                 every test of the program's behaviour in build/ (or $BUILD_DIR):
#                           unit, window, density, screen reader, install, both audio servers,
#                           end to end
#   test.sh --sanitize      a tree built with AddressSanitizer and UBSan ($BUILD_DIR-sanitize):
#                           its unit, window and sound-server tests
#   test.sh --reproducible  two more builds from copies of the sources, whose packages must be
#                           the same byte for byte
#   test.sh --benchmarks    builds the benchmarks (bench/) in build/
#   test.sh --all           all four, in this order
#
# The tests that need a display or an audio server start private ones themselves
# (tests/support/pulse-rig.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

usage() {
    sed -n '2,/^# The tests/{/^# The tests/d;s/^# \{0,1\}//;p}' "$0"
}
lanes=()
while (($#)); do
    case $1 in
    --sanitize) lanes+=(sanitize) ;;
    --reproducible) lanes+=(reproducible) ;;
    --benchmarks) lanes+=(benchmarks) ;;
    --all) lanes+=(behaviour sanitize reproducible benchmarks) ;;
    -h | --help) usage; exit 0 ;;
    *) echo "test.sh: unknown option '$1'; see --help" >&2; exit 2 ;;
    esac
    shift
done
((${#lanes[@]})) || lanes=(behaviour)

stage_started=$SECONDS
stage_done() { # WHAT
    echo "test: $1 in $((SECONDS - stage_started)) s"
    stage_started=$SECONDS
}
status=0

behaviour() {
    "$root/scripts/build.sh"
    stage_done "build"
    # One pass, twice as many tests as there are processors, the longest first; each test
    # that listens starts servers of its own. The builds come first and apart: on a machine
    # busy with compilers PipeWire misses a graph cycle now and then, for every client alike.
    (cd "$build" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900 -LE reproducible) ||
        status=$?
    stage_done "every test of the program's behaviour"
}

sanitize() {
    local tree=${build}-sanitize
    # That tree declares only the tests marked SANITIZED (tests/declare.cmake), and builds
    # only their programs.
    BUILD_DIR=$tree BUILD_TARGET=sanitized_tests "$root/scripts/build.sh" -DMORSEQUIZ_SANITIZE=ON
    stage_done "sanitizer build"
    # The sound-server tests after the rest, not beside them: under the sanitizers the unit
    # tests keep every core busy, and on such a machine PipeWire misses graph cycles for every
    # client alike.
    (cd "$tree" && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900 -LE audio) ||
        status=$?
    stage_done "sanitizer tree's unit and window tests"
    (cd "$tree" && ctest --output-on-failure -j 2 --timeout 900 -L audio) || status=$?
    stage_done "sanitizer tree's sound-server tests"
}

reproducible() {
    "$root/scripts/build.sh"
    (cd "$build" && ctest --output-on-failure --timeout 1800 -L reproducible) || status=$?
    stage_done "reproducible build"
}

benchmarks() {
    BUILD_TARGET=benchmarks "$root/scripts/build.sh"
    stage_done "benchmarks' build"
}

"$root/scripts/setup.sh"
stage_done "packages"
for lane in "${lanes[@]}"; do
    "$lane"
done
echo "test: all in $SECONDS s"
exit "$status"
