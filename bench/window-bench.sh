#!/usr/bin/env bash
# Start-up time, memory and idle cost of the real program's window against the same window with
# no program behind it (the floor) and an empty Qt window, all launched in the same run under a
# private X display and audio server; see README.md here.
# Usage: bench/window-bench.sh [--server pulseaudio|pipewire] [--rounds N] [--idle-seconds S]
#                              [--memory-profile]
#        (build folder: $BUILD_DIR, default build/; the audio server: PulseAudio unless told)
set -euo pipefail
bench_name=window-bench
bench_targets=(morsequiz window_bench floor_window bare_window)
. "$(dirname "$0")/run-in-rig.sh"
run_in_rig "$build/bench/window_bench" \
    "$build/bin/morsequiz" "$build/bench/floor_window" "$build/bench/bare_window" -- "$@"
