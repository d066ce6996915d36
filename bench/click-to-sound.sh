#!/usr/bin/env bash
# Click-to-sound and first sound after idle, measured on the real program under a private X
# display and audio server against paplay in the same run, with --load also with both cores
# kept busy by stress-ng; see README.md here.
# Usage: bench/click-to-sound.sh [--server pulseaudio|pipewire] [--clicks N] [--idle-rounds N]
#                                [--idle-seconds S] [--load]
#        (build folder: $BUILD_DIR, default build/; the audio server: PulseAudio unless told)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

server=pulseaudio
passed=()
while (($#)); do
    if [[ $1 == --server ]]; then
        (($# >= 2)) || { echo "click-to-sound: --server needs pulseaudio or pipewire" >&2; exit 2; }
        server=$2
        shift 2
    else
        passed+=("$1")
        shift
    fi
done
case $server in
pulseaudio | pipewire) ;;
*) echo "click-to-sound: unknown server '$server'" >&2; exit 2 ;;
esac

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j 2 --target morsequiz click_to_sound >/dev/null
# The window must come up on the rig's display, not offscreen.
unset QT_QPA_PLATFORM
exec "$root/tests/support/pulse-rig.sh" --server "$server" --xvfb -- \
    "$build/bench/click_to_sound" "$build/bin/morsequiz" "${passed[@]}"
