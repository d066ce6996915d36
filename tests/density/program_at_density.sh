#!/usr/bin/env bash
# The installed-style program itself at the display's density: its main window and
# its About box are measured as the X server has them, in device pixels.
# Runs inside tests/support/xvfb-rig.sh --dpi N.
#
#   program_at_density.sh MORSEQUIZ MAIN_WIDTH ABOUT_WIDTHxABOUT_HEIGHT
set -euo pipefail

program=$1 main_width=$2 about_size=$3
log=$(mktemp "${TMPDIR:-/tmp}/morsequiz-density.XXXXXX")
app_pid=""
cleanup() {
    [[ -n $app_pid ]] && kill -TERM "$app_pid" 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    sed 's/^/  app: /' "$log" >&2
    exit 1
}
# shellcheck source=../support/fail_where_it_stops.sh
source "$(dirname "$0")/../support/fail_where_it_stops.sh"

window_named() { # NAME: waits up to 10 s for a visible window of that title
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [[ -n $id ]] && break
        sleep 0.1
    done
    [[ -n $id ]] || fail "no window titled '$1'"
    echo "$id"
}
size_of() { # WINDOW: width x height of the X window itself
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

"$program" >"$log" 2>&1 &
app_pid=$!
main=$(window_named 'SDI Application')
main_size=$(size_of "$main")
[[ ${main_size%x*} == "$main_width" ]] ||
    fail "main window is $main_size, expected $main_width wide"
echo "ok: main window $main_size"

xdotool windowfocus --sync "$main"
xdotool key alt+h Return
about=$(window_named About)
[[ $(size_of "$about") == "$about_size" ]] ||
    fail "About box is $(size_of "$about"), expected $about_size"
echo "ok: About box $about_size"

xdotool key Return
for _ in $(seq 50); do
    [[ -z $(xdotool search --onlyvisible --name '^About$' 2>/dev/null) ]] && break
    sleep 0.1
done
[[ -z $(xdotool search --onlyvisible --name '^About$' 2>/dev/null) ]] || fail "About box stays open"

xdotool windowfocus --sync "$main"
xdotool key alt+F4
status=0
wait "$app_pid" || status=$?
app_pid=""
((status == 0)) || fail "the program ended with status $status"
echo "ok: closed with status 0"
