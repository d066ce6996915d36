#!/usr/bin/env bash
# Runs one command with a private accessibility desktop around it on the X
# display in DISPLAY (tests/support/xvfb-rig.sh gives one): a D-Bus session bus,
# the AT-SPI bus with its registry, and optionally the Orca screen reader
# writing a debug log; then stops them all.
#
#   a11y-rig.sh [--orca LOG] -- COMMAND [ARGS...]
#
# COMMAND sees DBUS_SESSION_BUS_ADDRESS, a private HOME and XDG folders, and
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 so a Qt program joins the AT-SPI bus without
# waiting for a screen reader to ask. With --orca, Orca runs with its default
# settings but braille forced on, in an English locale, and writes everything it
# would speak to LOG as "SPEECH OUTPUT:" lines and everything it would show on a
# braille display as "BRAILLE LINE:" lines; no speech server or braille display
# is started, so nothing is heard or felt. The
# script returns COMMAND's exit status, or 125 when the servers cannot be started.
set -euo pipefail

usage() {
    echo "usage: a11y-rig.sh [--orca LOG] -- COMMAND [ARGS...]" >&2
    exit 2
}

orca_log=""
while (($#)); do
    case $1 in
    --orca) orca_log=${2:?}; shift ;;
    --) shift; break ;;
    *) usage ;;
    esac
    shift
done
(($#)) || usage

need() {
    command -v "$1" >/dev/null || { echo "a11y-rig: $1 not installed" >&2; exit 125; }
}
[[ -n ${DISPLAY-} ]] || { echo "a11y-rig: no X display in DISPLAY" >&2; exit 125; }
need dbus-daemon
need /usr/libexec/at-spi-bus-launcher
[[ -z $orca_log ]] || need orca

. "$(dirname "$(realpath "$0")")/../support/rig-lib.sh"
# The servers start helpers of their own: the AT-SPI bus daemon is a child of
# its launcher, while the registry, started by that bus, is handed to init.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        descendants "$child"
        echo "$child"
    done
}
registry_pid() {
    local bus
    bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null) || return 0
    dbus-send --bus="${bus//[[:space:]]/}" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry 2>/dev/null |
        awk '{ print $2 }'
}
stop_all() {
    local all=()
    [[ -n ${DBUS_SESSION_BUS_ADDRESS-} ]] && mapfile -t all < <(registry_pid)
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        mapfile -t -O "${#all[@]}" all < <(descendants "${pids[i]}")
        all+=("${pids[i]}")
    done
    rig_end "${all[@]}"
}
rig_begin a11y-rig stop_all

fail_start() {
    echo "a11y-rig: $1 did not start; its log follows" >&2
    cat "$2" >&2 || true
    exit 125
}

export HOME=$rig/home XDG_RUNTIME_DIR=$rig/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER
# Settings live in memory, not in a dconf database of the caller's.
export GSETTINGS_BACKEND=memory

rig_session_bus "$rig/dbus.log" || fail_start dbus-daemon "$rig/dbus.log"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$rig/at-spi.log" 2>&1 &
pids+=($!)
ready=0
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; then
        ready=1
        break
    fi
    sleep 0.1
done
((ready)) || fail_start at-spi-bus-launcher "$rig/at-spi.log"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

if [[ -n $orca_log ]]; then
    # Orca writes its log through a buffer; the test reads it while Orca runs.
    mkdir -p "$XDG_DATA_HOME/orca"
    cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
    # Braille is on in Orca's defaults; the tests read its lines, so the rig turns it
    # on itself where Orca lets it: up to Orca 48 with the --enable option, which
    # overrides the settings file. Later releases have no such option and keep the
    # setting in GSettings, where it is on by default (here the defaults in memory).
    braille=()
    [[ $(orca --help 2>&1) == *--enable* ]] && braille=(--enable braille)
    rm -f "$orca_log" # a log from an earlier run would look like a started Orca
    # No speech server: the log is what counts, and nothing may outlive the rig.
    # Orca's own words (role names) in English, whatever the caller's locale.
    LC_ALL=C.UTF-8 LANGUAGE='' SPEECHD_ADDRESS=unix_socket:$rig/no-speechd SPEECHD_CMD=/bin/false \
        orca "${braille[@]}" --debug-file "$orca_log" >"$rig/orca.log" 2>&1 &
    pids+=($!)
    ready=0
    for _ in $(seq 200); do
        # Orca 43 says the first, Orca 48 only the second.
        if grep -qE "ORCA: (Startup complete|Starting Atspi main event loop)" "$orca_log" 2>/dev/null; then
            ready=1
            break
        fi
        kill -0 "${pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    ((ready)) || fail_start orca "$rig/orca.log"
fi

status=0
"$@" || status=$?
exit "$status"
