#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the files a desktop needs, passing the
# freedesktop validators, and the installed program finding its recordings in
# that prefix when started from somewhere else.
#
#   install_check.sh BUILD_DIR BUILD_BIN
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/installed_program.sh"

build=$1 build_bin=$2
make_work morsequiz-install

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
check_tree "$prefix" "$build_bin"
check_manual_page_paths "$prefix" ""
echo "ok: the prefix holds the program, ten recordings, desktop entry, metainfo and icons, and the manual pages name them"

require desktop-file-validate appstreamcli
# Hints are advice; errors and warnings are not.
report=$(desktop-file-validate "$prefix/share/applications/$app_id.desktop" 2>&1) ||
    fail "desktop-file-validate: $report"
grep -Eq '(error|warning):' <<<"$report" && fail "desktop-file-validate: $report"
problems=$(appstream_problems "$prefix")
[[ -z $problems ]] || fail "appstreamcli validate: $problems"
echo "ok: desktop-file-validate and appstreamcli validate accept them"

# Nothing to find here or beside the program: the recordings must come from the prefix.
mkdir "$work/elsewhere"
export QT_QPA_PLATFORM=offscreen
# No audio server to reach or spawn; the recordings are read all the same.
export PULSE_SERVER=unix:$work/no-audio-server
start_installed "$prefix" "$work/elsewhere"
wait_for_recordings "$prefix"
still_running
stop_installed
echo "ok: started from another folder, the installed program read its ten recordings from the prefix"
