#!/usr/bin/env bash
# The real program as a user meets it: a real X display, a real audio server,
# clicks and keystrokes at the controls' places, fields read back through the X
# selection, and what the audio server actually played, captured and decoded.
# Runs inside tests/support/pulse-rig.sh --xvfb.
#
#   e2e.sh MORSEQUIZ WM_CLOSE CAPTURE_CHECK PART
#
# PART is "quiz" (the worked run, cut-offs, repeats, and the quiz without a server or its
# recordings) or "forty" (forty answers from launch): two tests, so they can run side by side.
set -euo pipefail

program=$1 wm_close=$2
read -r -a check <<<"$3" # the checker and the recordings' settings
part=$4
[[ $part == quiz || $part == forty ]] || { echo "e2e.sh: PART is quiz or forty, not '$part'" >&2; exit 2; }
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/e2e_common.sh"

# Where each control's middle lies in the client area, as laid out at 96 dpi.
declare -A spot=(
    [Button1]="660 372" [Button3]="397 204"
    [Edit2]="304 356" [Edit3]="648 225" [Edit4]="668 162"
)

# The program with its window found and given the focus; where its client area lies.
start_focused_app() { # [ENV=VALUE...]
    start_app "$@"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The client area is 818 x 510 below the menu bar.
    client_x=$X
    client_y=$((Y + HEIGHT - 510))
    xdotool windowfocus --sync "$window"
}

click() {
    local xy=(${spot[$1]})
    # No --sync: it waits forever when the pointer is already there.
    xdotool mousemove $((client_x + xy[0])) $((client_y + xy[1])) click 1
}

type_entry() {
    click Edit2
    if [[ $1 == " " ]]; then
        xdotool key space
    elif [[ -n $1 ]]; then
        xdotool type --delay 20 -- "$1"
    fi
}

# Reads a field as a user would: select its text and paste the X selection.
# The selection is first given to an empty holder; selecting the field's text takes it
# from the holder, which then ends, and the text is there to paste. A field that holds no
# text takes nothing, so only one that must hold text is read so.
read_field() { # NAME
    printf '' | xclip -quiet -i -selection primary >/dev/null 2>&1 &
    local holder=$! text deadline=$((SECONDS + 10))
    # The holder has it once the selection reads back empty.
    until text=$(xclip -o -selection primary 2>/dev/null) && [[ -z $text ]]; do
        ((SECONDS < deadline)) || fail "xclip took no hold of the selection within 10 s"
        sleep 0.01
    done
    click "$1"
    xdotool key ctrl+a
    if ! await_exit "$holder" 10; then
        kill "$holder" 2>/dev/null || true
        fail "$1 gave no text to the selection within 10 s"
    fi
    wait "$holder" 2>/dev/null || true
    xclip -o -selection primary 2>/dev/null || true
}

close_app() { # [--key] the window manager's close box, or Alt+F4; the program must end at once
    if [[ ${1-} == --key ]]; then
        xdotool key alt+F4
    else
        "$wm_close" "$window"
    fi
    expect_exit
}

expect_fields() { # VERDICT SCORE
    local verdict score
    verdict=$(read_field Edit3)
    score=$(read_field Edit4)
    [[ $verdict == "$1" && $score == "$2" ]] ||
        fail "fields read '$verdict' and '$score', want '$1' and '$2' ($3)"
}

require xdotool xclip parecord paplay

wrong="Неверно"

quiz_part() {
    # 1. The worked run (tests/support/worked-run.txt): each press, the fields after it and
    # the recording that plays next.
    start_capture_beside worked
    start_capture worked
    start_focused_app
    sleep 1.2 # nothing may play before a button is pressed
    played=() judged=0
    # The last row is read whether or not a line end follows it.
    while IFS='|' read -r press entry verdict score next || [[ -n $press ]]; do
        [[ -z $press || $press == \#* ]] && continue
        if [[ $press == start ]]; then
            click Button3
        else
            type_entry "$entry"
            click Button1
        fi
        play_beside "$next"
        played+=("$next")
        wait_for "$next"
        wait_beside
        # Right after launch there is nothing to read back yet.
        [[ -z $verdict ]] || { expect_fields "$verdict" "$score" "after $press '$entry'" && ((++judged)); }
    done <"$(dirname "$0")/../support/worked-run.txt"
    stop_capture
    check_capture worked --silent-before 1.0 --expect "${played[*]}" ||
        fail "the worked run's capture does not match"
    pass "worked run: the fields after $judged presses, and the ${#played[@]} recordings heard in order"

    # 2. A new sound cuts off the one playing: a second click on OK once the first is heard.
    local run
    read -r -a run <<<"$(quiz_run 11)"
    start_capture cutoff
    click Button1
    wait_for_sound
    click Button1 # the tenth draw cuts off the ninth
    wait_for "${run[10]}"
    stop_capture
    check_capture cutoff --last "${run[10]}" --cut-off-before-last "${run[9]}" --no-overlap ||
        fail "the second sound did not cut off the first"
    pass "a new sound cuts off the one playing"

    # 3. The same recording twelve times in a row.
    start_capture_beside twelve
    start_capture twelve
    for _ in $(seq 12); do
        click Button3
        play_beside q3xe
        wait_for q3xe
        wait_beside
    done
    stop_capture
    check_capture twelve --expect "$(printf 'q3xe %.0s' $(seq 12))" ||
        fail "twelve Starts were not heard twelve times"
    pass "twelve Starts heard twelve times, whole"

    close_app
    pass "closed by WM_DELETE_WINDOW with status 0"

    # 4. No audio server: the quiz works silently.
    start_focused_app PULSE_SERVER="unix:$work/no-such-server"
    click Button3
    click Button1
    click Button1
    expect_fields "$wrong" "2 -2" "without an audio server"
    close_app --key
    pass "without an audio server the quiz goes on; Alt+F4 ends it with status 0"

    # 5. Recordings missing: a copy of the program with nothing beside it. Each press says
    # which recording it cannot play, and the first press, heard alone, sounds the alert.
    mkdir "$work/bare"
    cp "$program" "$work/bare/morsequiz"
    program=$work/bare/morsequiz
    start_focused_app
    start_capture missing
    click Button3
    wait_for_log_lines 1 "$cannot_play"
    sleep "$((PULSE_RIG_ALERT_MS / 1000)).$(printf '%03d' $((PULSE_RIG_ALERT_MS % 1000)))" # the alert sounds out
    stop_capture
    check_capture missing --alert-hz "$PULSE_RIG_ALERT_HZ" \
        --alert-ms "$PULSE_RIG_ALERT_MS" || fail "the alert was not heard, or not alone"
    click Button1
    click Button1
    click Button1
    expect_fields "$wrong" "3 -3" "with the recordings missing"
    wait_for_log_lines 4 "$cannot_play"
    grep "$cannot_play" "$work/app.log" | grep -qv '"[a-z0-9]*\.wav": not found$' &&
        fail "a 'cannot play' line names no recording, or another reason"
    close_app
    pass "with the recordings missing the quiz goes on; each press says so, and the alert sounds"
}

cannot_play='^sound: cannot play "'
# Waits until the program's log has COUNT lines matching PATTERN, for up to 5 s.
wait_for_log_lines() { # COUNT PATTERN
    local lines
    for _ in $(seq 100); do
        lines=$(grep -c -- "$2" "$work/app.log" || true)
        ((lines >= $1)) && return 0
        sleep 0.05
    done
    fail "$lines lines like '$2' in the program's log, not $1"
}

forty_part() {
    # Forty answers from launch, Start then 39 presses of OK: every recording heard whole in the
    # order of the draw, the start of each included; on PipeWire judged against paplay beside.
    read -r -a quiz_run <<<"$(quiz_run 40)"
    start_capture_beside forty
    start_capture forty
    start_focused_app
    for i in "${!quiz_run[@]}"; do
        if ((i == 0)); then click Button3; else click Button1; fi
        play_beside "${quiz_run[i]}"
        wait_for "${quiz_run[i]}"
        wait_beside
    done
    stop_capture
    check_capture forty --expect "${quiz_run[*]}" ||
        fail "the forty recordings of a quiz run were not all heard whole"
    close_app
    pass "forty answers: every recording heard whole, in the order of the draw"
}

"${part}_part"
