#!/usr/bin/env bash
# Start-up time, memory and idle cost of the real program's window against a bare Qt window,
# both launched in the same run under a private X display and audio server; see README.md here.
# Usage: bench/window-bench.sh [--rounds N] [--idle-seconds S]
#        (build folder: $BUILD_DIR, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 2 --target morsequiz window_bench bare_window >/dev/null
# The windows must come up on the rig's display, not offscreen.
unset QT_QPA_PLATFORM
exec "$root/tests/support/pulse-rig.sh" --xvfb -- \
    "$build/bench/window_bench" "$build/bin/morsequiz" "$build/bench/bare_window" "$@"
