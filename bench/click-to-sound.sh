#!/usr/bin/env bash
# Click-to-sound and first sound after idle, measured on the real program under a private X
# display and audio server against paplay in the same run; see README.md here.
# Usage: bench/click-to-sound.sh [--clicks N] [--idle-rounds N] [--idle-seconds S]
#        (build folder: $BUILD_DIR, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 2 --target morsequiz click_to_sound >/dev/null
# The window must come up on the rig's display, not offscreen.
unset QT_QPA_PLATFORM
exec "$root/tests/audio/pulse-rig.sh" --xvfb -- \
    "$build/bench/click_to_sound" "$build/bin/morsequiz" "$@"
