#!/usr/bin/env bash
# Runs one command on a private virtual X display whose desktop announces the given
# font resolution (the Xft.dpi resource, as desktops set it for their scaling; 96 by
# default), then stops the display.
#
#   xvfb-rig.sh [--dpi N] -- COMMAND [ARGS...]
#
# COMMAND sees DISPLAY and no WAYLAND_DISPLAY, and a private XDG_RUNTIME_DIR unless
# one is set already (another rig's, say). Returns COMMAND's exit status, or 125 when
# the display cannot be started.
set -euo pipefail

usage() {
    echo "usage: xvfb-rig.sh [--dpi N] -- COMMAND [ARGS...]" >&2
    exit 2
}

dpi=96
while (($#)); do
    case $1 in
    --dpi) [[ $# -ge 2 && $2 =~ ^[0-9]+$ ]] || usage; dpi=$2; shift ;;
    --) shift; break ;;
    *) usage ;;
    esac
    shift
done
(($#)) || usage

for tool in Xvfb xrdb; do
    command -v "$tool" >/dev/null || { echo "xvfb-rig: $tool not installed" >&2; exit 125; }
done

rig=$(mktemp -d "${TMPDIR:-/tmp}/xvfb-rig.XXXXXX")
xvfb_pid=""
stop_all() {
    if [[ -n $xvfb_pid ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$rig"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ -z ${XDG_RUNTIME_DIR-} ]]; then
    export XDG_RUNTIME_DIR=$rig/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
unset WAYLAND_DISPLAY

# -noreset: without it the server forgets the resources when xrdb disconnects.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    >"$rig/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 10 -u "$display_fd" display_number; then
    echo "xvfb-rig: Xvfb did not start; its log follows" >&2
    cat "$rig/xvfb.log" >&2 || true
    exit 125
fi
exec {display_fd}<&-
export DISPLAY=:$display_number

echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
[[ $(xrdb -query) == *"Xft.dpi:"*"$dpi"* ]] || { echo "xvfb-rig: Xft.dpi not set" >&2; exit 125; }

status=0
"$@" || status=$?
exit "$status"
