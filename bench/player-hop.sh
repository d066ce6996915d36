#!/usr/bin/env bash
# What a play of a decoded recording costs through the player's loader thread against the same
# work on the calling thread, warm and after idle pauses; see README.md here.
# Usage: bench/player-hop.sh [--plays N] [--idle-rounds N] [--idle-seconds S]
#        (build folder: $BUILD_DIR, default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 2 --target player_hop morsequiz >/dev/null
exec "$build/bench/player_hop" "$build/bin" "$@"
