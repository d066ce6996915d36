# shellcheck shell=bash
# Shared by the end-to-end tests (sourced): a work folder that goes away with
# everything the test started, the program started and its window found by its
# title, what the audio server played captured, and the check that the program
# ends at once with status 0. The caller sets $program.

: "${program:?the caller sets program}"
work=$(mktemp -d "${TMPDIR:-/tmp}/morsequiz-e2e.XXXXXX")
children=()
cleanup() {
    local i
    # Newest first: the program before the servers it talks to.
    for ((i = ${#children[@]} - 1; i >= 0; i--)); do
        kill -TERM "${children[i]}" 2>/dev/null || true
        wait "${children[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
recordings=$(dirname "$program")

fail() {
    echo "FAIL: $*" >&2
    [[ -f $work/app.log ]] && sed 's/^/  app: /' "$work/app.log" >&2
    exit 1
}
# shellcheck source=../support/fail_where_it_stops.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/fail_where_it_stops.sh"
cd "$work" || exit 1 # no recordings here: the program must find them beside itself
pass() { echo "ok (${SECONDS} s): $*"; }

require() { # TOOL...
    local tool
    for tool; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

app_pid=""
window=""
# Runs the program with ENV added and waits for its main window; sets $window.
start_app() { # [ENV=VALUE...]
    env "$@" "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    children+=("$app_pid")
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^SDI Application$' 2>/dev/null | head -n 1 || true)
        [[ -n $window ]] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window titled 'SDI Application' within 15 s"
}

# The program must end within a second of being asked to, with status 0.
expect_exit() {
    local waited=0
    while kill -0 "$app_pid" 2>/dev/null && ((waited < 10)); do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$app_pid" 2>/dev/null && fail "still running 1 s after the close request"
    local status=0
    wait "$app_pid" || status=$?
    ((status == 0)) || fail "exit status $status after closing"
}

# How long a recording plays, in milliseconds, from its WAV header and size.
duration_ms() {
    local file=$recordings/$1.wav
    local rate channels bits size
    rate=$(od -An -tu4 -j24 -N4 "$file" | tr -d ' ')
    channels=$(od -An -tu2 -j22 -N2 "$file" | tr -d ' ')
    bits=$(od -An -tu2 -j34 -N2 "$file" | tr -d ' ')
    size=$(stat -c %s "$file")
    echo $(((size - 44) * 1000 / (rate * channels * bits / 8)))
}
wait_for() {
    local ms=$(($(duration_ms "$1") + 400))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
}

recorders=()
start_capture() { # NAME [SOURCE]: from the program's sink's monitor unless told
    # Small pieces, as in tests/real_server/monitor_capture.cpp: PipeWire would hold seconds back.
    parecord -d "${2:-$PULSE_MONITOR}" --file-format=wav --rate=44100 --channels=1 \
        --latency-msec=20 "$work/$1.wav" &
    recorders+=($!)
    children+=($!)
    sleep 0.3
}
stop_capture() { # all that start_capture started
    local recorder
    sleep 0.3
    for recorder in "${recorders[@]}"; do
        kill -INT "$recorder"
        wait "$recorder" 2>/dev/null || true
    done
    recorders=()
}
