#!/usr/bin/env bash
# A speed of one's own, as morse-wav(1) tells a learner: installed into ~/.local,
# the generator makes the ten recordings at 25 WPM in a folder of the learner's,
# and the installed program, started there, plays them at that speed through a
# real audio server, captured from the null sink's monitor and judged by the
# end-to-end tests' checker. Start and OK are pressed from the keyboard. Runs
# inside tests/support/pulse-rig.sh --xvfb, whose private HOME it installs into.
#
#   own_speed.sh BUILD_DIR BUILD_WPM CAPTURE_CHECK
#
# BUILD_WPM is the speed of the recordings the build installs: the learner's must
# differ from it, or the capture could not tell which ones were played. The
# checker's other settings are by default the generator's, as the learner's are.
set -euo pipefail

build=$1 build_wpm=$2 check=$3
speed=25
[[ $build_wpm != "$speed" ]] || speed=30
prefix=$HOME/.local
program=$prefix/bin/morsequiz
# shellcheck source-path=SCRIPTDIR/../real_desktop
source "$(dirname "$0")/../real_desktop/e2e_common.sh"
require xdotool parecord

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
export PATH=$prefix/bin:$PATH

# What the learner types, but for starting the program, which the test starts itself.
mkdir ~/morse$speed
cd ~/morse$speed
morse-wav --wpm "$speed" --call-signs . || fail "morse-wav --wpm $speed --call-signs . failed"
recordings=$PWD
written=$(ls -A)
[[ $written == "$(ls "$prefix/share/morsequiz/sounds")" ]] ||
    fail "the folder holds other files than the ten the program installs: $written"
pass "the installed morse-wav wrote the ten recordings into ~/morse$speed"

read -r -a quiz_run <<<"$(quiz_run 8)"
start_capture own-speed
# shellcheck disable=SC2119 # no variables to add
start_app
xdotool windowfocus --sync "$window"
for i in "${!quiz_run[@]}"; do
    if ((i == 0)); then
        xdotool key Tab Tab space # from OK to Start
        xdotool key shift+Tab shift+Tab
    else
        xdotool key space
    fi
    wait_for "${quiz_run[i]}"
done
stop_capture
"$check" --wpm "$speed" "$work/own-speed.wav" --expect "${quiz_run[*]}" ||
    fail "the program did not play the recordings of ~/morse$speed at $speed WPM"
pass "the installed program, started in ~/morse$speed, played ${quiz_run[*]} at $speed WPM"
