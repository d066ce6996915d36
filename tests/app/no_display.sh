#!/usr/bin/env bash
# Without a display the program says so in one line and exits non-zero, with no
# core dump; Qt's own -platform option, passed as a word after "--", cannot talk it round.
set -u
program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
ulimit -c 0
for args in "" "-- -platform offscreen"; do
    # shellcheck disable=SC2086
    err=$(timeout 20 "$program" $args 2>&1 >/dev/null)
    status=$?
    if [[ $status -ne 1 ]]; then
        echo "FAIL: '$args' exited with $status (want 1)"; echo "$err"; exit 1
    fi
    lines=$(printf '%s\n' "$err" | grep -c .)
    if [[ $lines -ne 1 || $err != *display* ]]; then
        echo "FAIL: '$args' printed $lines lines, want one about the display:"; echo "$err"; exit 1
    fi
done
echo "ok: $err"
