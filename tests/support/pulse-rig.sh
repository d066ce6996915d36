#!/usr/bin/env bash
# Runs one command with a private audio server whose default sink is a silent
# null sink, optionally with a virtual X display too, then stops them.
#
#   pulse-rig.sh [--server pulseaudio|pipewire] [--low-latency] [--second-sink] [--xvfb] -- COMMAND [ARGS...]
#   pulse-rig.sh --stop-server | --start-server | --pause-server | --resume-server
#
# The server is PulseAudio (the default) or PipeWire with its PulseAudio
# server (pipewire, wireplumber, pipewire-pulse), as Debian's desktop runs it;
# clients talk to either the same way. COMMAND sees PULSE_SERVER, PULSE_SINK,
# PULSE_MONITOR (the source to record what the sink played, e.g.
# `parecord -d "$PULSE_MONITOR"`), PULSE_RIG_SERVER (which server runs), PULSE_RIG_ALERT_HZ
# and PULSE_RIG_ALERT_MS (the alert sound, below), a
# private HOME and XDG_RUNTIME_DIR, and with --xvfb a DISPLAY. The script
# returns COMMAND's exit status, or 125 when the servers cannot be started.
#
# The server holds the desktop's alert sound, the sample "bell-window-system" as a desktop's
# sound theme gives it: a tone of PULSE_RIG_ALERT_HZ for PULSE_RIG_ALERT_MS, a pitch no
# recording of the tests uses, so a capture tells the alert from a call sign.
#
# --second-sink: a second null sink like the first, named "second" (PULSE_SECOND_SINK,
# PULSE_SECOND_MONITOR), for a reference player to play at the same time as the program,
# each captured apart.
#
# --low-latency: the sink's silent keep-alive stream asks for 20 ms on PipeWire
# too (it always does on PulseAudio), so PipeWire's graph runs in 5.3 ms
# cycles, as the benchmarks measure it; on a slow machine it then drops some.
#
# --stop-server and --start-server, run by COMMAND (the rig passes its own path
# in PULSE_RIG), stop the audio server and start it again on the same socket,
# as a desktop does when its sound service is restarted; clients are cut off.
# --start-server returns 0 once the new server plays, 125 when it does not.
# --pause-server and --resume-server stop the server's processes with SIGSTOP and
# wake them with SIGCONT, as a suspend and resume or a starved machine stalls it;
# clients stay connected.
#
# Notes on running PulseAudio as root (as CI does): it warns that it is not
# meant to run as root without --system but works in per-user mode as long as
# HOME and XDG_RUNTIME_DIR are private and owned by the caller with mode 700;
# -n skips default.pa, so no dbus, udev or ALSA modules are tried. Clients need
# auth-anonymous=1 since no cookie is shared.
#
# PipeWire as root without systemd works the same way with a private
# PIPEWIRE_RUNTIME_DIR; wireplumber, which links streams to the sink, exits
# without a session bus, so the rig starts a private dbus-daemon for it.
set -euo pipefail

usage() {
    echo "usage: pulse-rig.sh [--server pulseaudio|pipewire] [--low-latency] [--second-sink] [--xvfb] -- COMMAND [ARGS...]" >&2
    echo "       pulse-rig.sh --stop-server | --start-server | --pause-server | --resume-server   (inside a rig)" >&2
    exit 2
}

# The audio server's processes are listed in $rig/server.pids, not kept in a
# variable: --start-server runs in another process and replaces them.
spawn_server_process() { # LOG COMMAND [ARGS...]
    local log=$1
    shift
    "$@" >>"$rig/$log" 2>&1 &
    echo $! >>"$rig/server.pids"
}

stop_server() {
    local pids pid
    [[ -f $rig/server.pids ]] || return 0
    mapfile -t pids <"$rig/server.pids"
    # Newest first: clients before the server they talk to.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        # Not always our child (after a restart), so wait by polling.
        for _ in $(seq 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.02
        done
    done
    : >"$rig/server.pids"
}

server_logs() {
    local log
    for log in "$rig"/*.log; do
        echo "--- ${log##*/}" >&2
        tail -n 30 "$log" >&2 || true
    done
}

wait_until() { # TRIES COMMAND...: polls COMMAND every 0.1 s
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

sink_running() { # SINK
    pactl list short sinks | grep -q $'^[0-9]*\t'"$1"$'\t.*RUNNING$'
}

start_pulseaudio() {
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    spawn_server_process pulseaudio.log \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
        --load="module-null-sink sink_name=null rate=44100 channels=1"
    wait_until 100 pactl info
}

start_pipewire() {
    spawn_server_process pipewire.log pipewire
    wait_until 50 test -S "$PIPEWIRE_RUNTIME_DIR/pipewire-0" || return 1
    spawn_server_process wireplumber.log wireplumber
    spawn_server_process pipewire-pulse.log pipewire-pulse
    wait_until 100 pactl info || return 1
    # Made through the PulseAudio server, as a desktop user would; it goes when
    # pipewire-pulse goes, so a restart makes it again.
    pactl load-module module-null-sink sink_name=null rate=44100 channels=1 >/dev/null
}

# A raised-cosine-edged tone at half scale, 44.1 kHz mono 16-bit.
write_alert_sample() { # FILE
    python3 - "$1" "$PULSE_RIG_ALERT_HZ" "$PULSE_RIG_ALERT_MS" <<'PY'
import math, struct, sys, wave
path, hz, ms = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rate, edge = 44100, 0.005
count = int(rate * ms / 1000)
frames = bytearray()
for n in range(count):
    t = n / rate
    gain = min(1.0, t / edge, (count - n) / rate / edge)
    gain = 0.5 - 0.5 * math.cos(math.pi * max(0.0, gain))
    frames += struct.pack("<h", round(0.5 * 32767 * gain * math.sin(2 * math.pi * hz * t)))
with wave.open(path, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(bytes(frames))
PY
}

start_server() {
    : >"$rig/server.pids"
    if ! "start_$PULSE_RIG_SERVER"; then
        echo "pulse-rig: $PULSE_RIG_SERVER did not start; its logs follow" >&2
        server_logs
        return 1
    fi
    pactl set-default-sink null
    pactl set-default-source null.monitor
    [[ -f $rig/alert.wav ]] || write_alert_sample "$rig/alert.wav"
    pactl upload-sample "$rig/alert.wav" bell-window-system
    keep_sink_running null || return 1
    if [[ -n ${PULSE_SECOND_SINK-} ]]; then
        pactl load-module module-null-sink sink_name="$PULSE_SECOND_SINK" rate=44100 channels=1 >/dev/null
        keep_sink_running "$PULSE_SECOND_SINK" || return 1
    fi
}

keep_sink_running() { # SINK
    # A silent stream keeps the sink running: a sink suspended after idle starts
    # the first sound late. Its low latency keeps PulseAudio's sink latency low
    # too. PipeWire instead runs its whole graph at the lowest latency a stream
    # asks for, and cycles of a few milliseconds are more than a small machine
    # keeps up with; there it asks for 200 ms (20 ms with --low-latency), the
    # graph a desktop runs the program's stream in.
    spawn_server_process "pacat-$1.log" \
        pacat --playback --device="$1" --format=s16le --rate=44100 --channels=1 \
        --latency-msec="$PULSE_RIG_KEEPALIVE_MS" /dev/zero
    if ! wait_until 100 sink_running "$1"; then
        echo "pulse-rig: the sink $1 does not run; $PULSE_RIG_SERVER's logs follow" >&2
        server_logs
        return 1
    fi
    # Before any stream came, the null sink rendered up to 2 s ahead of the
    # clock; what it has rendered goes to the monitor at once, and later
    # rewinds cannot take it back, so captures would start with a stretch of
    # stale silence and chopped sounds. A suspend and resume sets its clock
    # back to now.
    pactl suspend-sink "$1" 1
    pactl suspend-sink "$1" 0
    wait_until 100 sink_running "$1"
}

signal_server() { # SIGNAL
    local pid
    while read -r pid; do
        kill "-$1" "$pid" 2>/dev/null || true
    done <"$rig/server.pids"
}

case ${1-} in
--stop-server | --start-server | --pause-server | --resume-server)
    [[ -n ${PULSE_RIG_DIR-} && -n ${PULSE_RIG_SERVER-} ]] ||
        { echo "pulse-rig: $1 works only inside a rig" >&2; exit 2; }
    rig=$PULSE_RIG_DIR
    case $1 in
    --stop-server) stop_server ;;
    --start-server) start_server || exit 125 ;;
    --pause-server) signal_server STOP ;;
    --resume-server) signal_server CONT ;;
    esac
    exit 0
    ;;
esac

unset PULSE_SECOND_SINK PULSE_SECOND_MONITOR # set by --second-sink alone
want_xvfb=0
server=pulseaudio
low_latency=0
while (($#)); do
    case $1 in
    --xvfb) want_xvfb=1 ;;
    --low-latency) low_latency=1 ;;
    --second-sink) export PULSE_SECOND_SINK=second PULSE_SECOND_MONITOR=second.monitor ;;
    --server)
        (($# >= 2)) || usage
        server=$2
        shift
        ;;
    --) shift; break ;;
    *) usage ;;
    esac
    shift
done
(($#)) || usage
case $server in
pulseaudio) tools=(pulseaudio pactl pacat python3) ;;
pipewire) tools=(pipewire wireplumber pipewire-pulse dbus-daemon pactl pacat python3) ;;
*) usage ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "pulse-rig: $tool not installed" >&2; exit 125; }
done

. "$(dirname "$(realpath "$0")")/rig-lib.sh"
stop_all() {
    stop_server
    rig_end "${pids[@]}" # the session bus
}
rig_begin pulse-rig stop_all

export HOME=$rig/home XDG_RUNTIME_DIR=$rig/runtime
export XDG_CONFIG_HOME=$HOME/.config PIPEWIRE_RUNTIME_DIR=$XDG_RUNTIME_DIR
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS PIPEWIRE_REMOTE
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native PULSE_SINK=null PULSE_MONITOR=null.monitor
export PULSE_RIG_SERVER=$server PULSE_RIG_DIR=$rig
PULSE_RIG_KEEPALIVE_MS=20
export PULSE_RIG_ALERT_HZ=1500 PULSE_RIG_ALERT_MS=250
[[ $server == pipewire && $low_latency == 0 ]] && PULSE_RIG_KEEPALIVE_MS=200
export PULSE_RIG_KEEPALIVE_MS
PULSE_RIG=$(realpath "$0")
export PULSE_RIG

if [[ $server == pipewire ]]; then
    rig_session_bus "$rig/dbus.log" ||
        { echo "pulse-rig: dbus-daemon did not start" >&2; server_logs; exit 125; }
fi
start_server || exit 125

# The X display comes from the display rig, around the command only.
display=()
((want_xvfb)) && display=("$(dirname "$PULSE_RIG")/xvfb-rig.sh" --)

status=0
"${display[@]}" "$@" || status=$?
exit "$status"
