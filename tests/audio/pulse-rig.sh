#!/usr/bin/env bash
# Runs one command with a private PulseAudio server whose default sink is a
# silent null sink, optionally with a virtual X display too, then stops them.
#
#   pulse-rig.sh [--xvfb] -- COMMAND [ARGS...]
#
# COMMAND sees PULSE_SERVER, PULSE_SINK, PULSE_MONITOR (the source to record
# what the sink played, e.g. `parecord -d "$PULSE_MONITOR"`), a private HOME
# and XDG_RUNTIME_DIR, and with --xvfb a DISPLAY. The script returns COMMAND's
# exit status, or 125 when the servers cannot be started.
#
# Notes on running PulseAudio as root (as CI does): it warns that it is not
# meant to run as root without --system but works in per-user mode as long as
# HOME and XDG_RUNTIME_DIR are private and owned by the caller with mode 700;
# -n skips default.pa, so no dbus, udev or ALSA modules are tried. Clients need
# auth-anonymous=1 since no cookie is shared.
set -euo pipefail

usage() {
    echo "usage: pulse-rig.sh [--xvfb] -- COMMAND [ARGS...]" >&2
    exit 2
}

want_xvfb=0
while (($#)); do
    case $1 in
    --xvfb) want_xvfb=1 ;;
    --) shift; break ;;
    *) usage ;;
    esac
    shift
done
(($#)) || usage

for tool in pulseaudio pactl pacat; do
    command -v "$tool" >/dev/null || { echo "pulse-rig: $tool not installed" >&2; exit 125; }
done

rig=$(mktemp -d "${TMPDIR:-/tmp}/pulse-rig.XXXXXX")
pids=()
stop_all() {
    local pid
    # Newest first: clients before the server they talk to.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$rig"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export HOME=$rig/home XDG_RUNTIME_DIR=$rig/runtime
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR/pulse"
unset DBUS_SESSION_BUS_ADDRESS
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_SINK=null PULSE_MONITOR=null.monitor

pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    --log-target=file:"$rig/pulseaudio.log" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
    --load="module-null-sink sink_name=null rate=44100 channels=1" &
pids+=($!)

ready=0
for _ in $(seq 100); do
    if pactl info >/dev/null 2>&1; then
        ready=1
        break
    fi
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
if ((!ready)); then
    echo "pulse-rig: PulseAudio did not start; its log follows" >&2
    cat "$rig/pulseaudio.log" >&2 || true
    exit 125
fi
pactl set-default-sink null
pactl set-default-source null.monitor

# A silent stream keeps the sink running: after idle it is suspended, and the
# first sound then came 0.24-1.25 s late in half the runs. Its low latency
# keeps the sink's own latency low too.
pacat --playback --device=null --format=s16le --rate=44100 --channels=1 --latency-msec=20 /dev/zero &
pids+=($!)
for _ in $(seq 100); do
    [[ -n $(pactl list short sink-inputs) ]] && break
    sleep 0.05
done
# Before any stream came, the null sink rendered up to 2 s ahead of the clock;
# what it has rendered goes to the monitor at once, and later rewinds cannot
# take it back, so captures would start with a stretch of stale silence and
# chopped sounds. A suspend and resume sets its clock back to now.
pactl suspend-sink null 1
pactl suspend-sink null 0

if ((want_xvfb)); then
    command -v Xvfb >/dev/null || { echo "pulse-rig: Xvfb not installed" >&2; exit 125; }
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset \
        >"$rig/xvfb.log" 2>&1 &
    pids+=($!)
    if ! read -r -t 10 -u "$display_fd" display_number; then
        echo "pulse-rig: Xvfb did not start; its log follows" >&2
        cat "$rig/xvfb.log" >&2 || true
        exit 125
    fi
    exec {display_fd}<&-
    export DISPLAY=:$display_number
fi

status=0
"$@" || status=$?
exit "$status"
