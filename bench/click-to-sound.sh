#!/usr/bin/env bash
# Click-to-sound and first sound after idle, measured on the real program under a private X
# display and audio server against paplay in the same run; see README.md here.
# Usage: bench/click-to-sound.sh [--server pulseaudio|pipewire] [--clicks N] [--idle-rounds N]
#                                [--idle-seconds S]
#        (build folder: $BUILD_DIR, default build/; the audio server: PulseAudio unless told)
set -euo pipefail
bench_name=click-to-sound
bench_targets=(morsequiz click_to_sound)
. "$(dirname "$0")/run-in-rig.sh"
run_in_rig "$build/bench/click_to_sound" "$build/bin/morsequiz" -- "$@"
