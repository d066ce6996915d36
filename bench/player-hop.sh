#!/usr/bin/env bash
# What a play of a decoded recording costs through the player's loader thread against the same
# work on the calling thread, warm and after idle pauses; see README.md here.
# Usage: bench/player-hop.sh [--plays N] [--idle-rounds N] [--idle-seconds S]
#        (build folder: $BUILD_DIR, default build/)
set -euo pipefail
. "$(dirname "$0")/build-targets.sh"
build_targets player_hop morsequiz
exec "$build/bench/player_hop" "$build/bin" "$@"
