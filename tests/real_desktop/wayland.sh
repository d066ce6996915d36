#!/usr/bin/env bash
# The real program in a Wayland session as Debian's GNOME sets it up: a
# headless weston with XWayland, the session variables set, no platform chosen
# by the user, and Qt's Wayland plugin installed, which Qt would pick on its
# own. The program must come up on XWayland at its designed size, play the
# quiz, open and close its About box, and end with status 0 when closed.
# Runs inside tests/support/pulse-rig.sh (without --xvfb).
#
#   wayland.sh MORSEQUIZ WM_CLOSE CAPTURE_CHECK
set -euo pipefail

program=$1 wm_close=$2
read -r -a check <<<"$3" # the checker and the recordings' settings
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e_common.sh"

require weston Xwayland xdotool parecord

# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/weston_session.sh"
start_weston_session "$work/weston.log" || fail "no Wayland session"
children+=("$weston_pid")

# Weston's headless output has no seat, so nothing activates a window and
# XTEST input never arrives: keys go to the window as events, and the
# program is told it has the focus the way a window manager would. xdotool
# fails when a key closes the window it aimed at (a menu); what the keys did
# is checked instead.
keys() { # WINDOW KEY...
    local target=$1
    shift
    "$wm_close" --focus "$target"
    xdotool key --window "$target" --delay 50 "$@" 2>>"$work/xdotool.log" || true
}
visible_window() { # TITLE
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true
}
geometry() { # WINDOW -> WIDTHxHEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT"
}

start_capture quiz
# shellcheck disable=SC2119 # no variables to add
start_app # XWayland starts on the program's first connection
plugins=$(loaded_platform_plugins "$app_pid")
[[ $plugins == libqxcb.so ]] || fail "the program loaded the platform plugins $plugins"
size=$(geometry "$window")
# The client area is 818 x 510 below a menu bar of some 20 to 30 pixels.
[[ $size =~ ^818x(5[3-4][0-9])$ ]] || fail "the window measures $size, want 818 x 510 below the menu bar"
pass "on XWayland (Qt's Wayland plugin passed over), the window measures $size"

# From OK, two Tabs reach Start; two Shift+Tabs go back to OK, where the focus then stays.
keys "$window" Tab Tab space
wait_for q3xe
played=(q3xe)
keys "$window" shift+Tab shift+Tab
for next in q3xe q3xe q3xj q3xi; do
    keys "$window" space
    played+=("$next")
    wait_for "$next"
done
stop_capture
"${check[@]}" "$work/quiz.wav" --expect "${played[*]}" || fail "the quiz's capture does not match"
pass "Start and four OKs heard in order: ${played[*]}"

# The About box comes and goes within 15 s, a bound that only a hang reaches.
keys "$window" alt+h Return
deadline=$((SECONDS + 15))
until about=$(visible_window About) && [[ -n $about ]]; do
    ((SECONDS < deadline)) || fail "Help, About showed no window titled 'About' within 15 s"
    sleep 0.1
done
size=$(geometry "$about")
[[ $size == 298x218 ]] || fail "the About box measures $size, want 298 x 218 at 96 dpi"
keys "$about" Return
deadline=$((SECONDS + 15))
until [[ -z $(visible_window About) ]]; do
    ((SECONDS < deadline)) || fail "Enter did not close the About box within 15 s"
    sleep 0.1
done
pass "Help, About opened the box at 298 x 218 and Enter closed it"

"$wm_close" "$window"
expect_exit
pass "closed by WM_DELETE_WINDOW with status 0"
