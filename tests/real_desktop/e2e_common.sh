# shellcheck shell=bash
# Shared by the end-to-end tests (sourced): a work folder that goes away with
# everything the test started, the program started and its window found by its
# title, what the audio server played captured, and the check that the program
# ends at once with status 0, and where the server drops sound by itself, paplay playing the same
# recordings beside the program to judge it against. The caller sets $program, and $check, the
# capture checker and its settings, to judge captures with check_capture.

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
quiz_draws=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/quiz-draws.txt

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

# Waits until the process has ended, for at most LIMIT seconds: a bound that only a
# hang exceeds. False if it still runs.
await_exit() { # PID LIMIT
    local deadline=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.02
    done
}

# The program must end once asked to, with status 0. How soon it ends, bench/ measures;
# here only a program that does not end fails.
expect_exit() {
    await_exit "$app_pid" 15 || fail "still running 15 s after the close request"
    local status=0
    wait "$app_pid" || status=$?
    ((status == 0)) || fail "exit status $status after closing"
}

# The codes Start and then N-1 presses of OK play after launch: Start plays q3xe, each
# press the next of the draws listed in tests/support/quiz-draws.txt.
quiz_run() { # N
    local draws=$quiz_draws run
    mapfile -t run < <(awk '!/^#/ && NF { print $2 }' "$draws") || fail "cannot read $draws"
    run=(q3xe "${run[@]}")
    ((${#run[@]} >= $1)) || fail "$draws lists fewer than $(($1 - 1)) draws"
    echo "${run[@]:0:$1}"
}

# The end-to-end tests wait on what the program's capture heard, not on the clock: however
# slow the click or the server, the next press comes after the recording was heard through.
# heard_through, beside the checker ($check), reads the capture from where the last wait left it.
program_capture="" heard_to=0
# Waits until heard_through says yes to CODE (or --begun), for at most 20 s, a bound that only
# a lost sound or a hang reaches; sets heard_reached to how far the capture had come.
await_heard() { # CODE|--begun
    local deadline=$((SECONDS + 20)) status heard_through
    [[ -n $program_capture ]] || fail "waiting for $1 without a capture of the program's sink"
    # shellcheck disable=SC2154 # the caller sets check
    heard_through=$(dirname "${check[0]}")/heard_through
    while :; do
        status=0
        heard_reached=$("$heard_through" "$program_capture" "$heard_to" "$1") || status=$?
        ((status == 0)) && return
        ((status == 1)) || fail "heard_through cannot read $program_capture"
        ((SECONDS < deadline)) || fail "$1: not heard within 20 s"
        # Each look reads and analyses the capture: not so often that it competes with the
        # server and the program for the processor.
        sleep 0.1
    done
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
# Until CODE's last element and then the silence that parts it from the next recording. It
# cannot be heard through before its file has played, so the capture is looked at from then on.
wait_for() { # CODE
    local ms
    ms=$(duration_ms "$1")
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    await_heard "$1"
    heard_to=$heard_reached
}
# Until the first element of what was just pressed for has sounded.
wait_for_sound() {
    await_heard --begun
}

recorders=()
captures=()
# Bytes parecord has written to a capture (0 while there is none), and the bytes a second of
# it takes: 44100 frames of one channel of parecord's 16-bit samples, after a 44-byte header.
captured_bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }
readonly capture_bytes_per_second=88200
start_capture() { # NAME [SOURCE]: from the program's sink's monitor unless told
    # Small pieces, as in tests/real_server/monitor_capture.cpp: PipeWire would hold seconds back.
    parecord -d "${2:-$PULSE_MONITOR}" --file-format=wav --rate=44100 --channels=1 \
        --latency-msec=20 "$work/$1.wav" &
    local recorder=$!
    [[ -n ${2-} ]] || program_capture=$work/$1.wav heard_to=0
    recorders+=("$recorder")
    captures+=("$work/$1.wav")
    children+=("$recorder")
    # The monitor yields samples at once; the first past the header say the recording runs.
    local deadline=$((SECONDS + 10))
    while (($(captured_bytes "$work/$1.wav") <= 44)); do
        kill -0 "$recorder" 2>/dev/null || fail "parecord ended before recording $1"
        ((SECONDS < deadline)) || fail "parecord wrote nothing of $1 within 10 s"
        sleep 0.01
    done
}
stop_capture() { # all that start_capture started
    # Each capture goes on until it holds 0.3 s of sound past this moment, so the server's
    # last samples have reached it however long the server took to hand them over.
    local recorder i deadline wanted=()
    for i in "${!captures[@]}"; do
        wanted+=($(($(captured_bytes "${captures[i]}") + capture_bytes_per_second * 3 / 10)))
    done
    deadline=$((SECONDS + 10))
    for i in "${!captures[@]}"; do
        while (($(captured_bytes "${captures[i]}") < wanted[i])); do
            ((SECONDS < deadline)) || fail "${captures[i]##*/} took no more sound within 10 s"
            sleep 0.01
        done
    done
    for recorder in "${recorders[@]}"; do
        kill -INT "$recorder"
        wait "$recorder" 2>/dev/null || true
    done
    recorders=() captures=()
}

# PipeWire drops a few milliseconds now and then by itself, to every client alike. There paplay
# plays each recording the program plays, at the same moment, on the rig's second sink
# (--second-sink), captured apart; the checker then fails only for what the program's recordings
# lose that paplay's do not, or lose at the same place in several.
beside=0
[[ ${PULSE_RIG_SERVER-} == pipewire ]] && beside=1
beside_pids=()
start_capture_beside() { # NAME: paplay's capture beside the program's capture NAME
    ((beside)) || return 0
    [[ -n ${PULSE_SECOND_SINK-} ]] || fail "paplay beside the program on PipeWire needs the rig's --second-sink"
    start_capture "$1-paplay" "$PULSE_SECOND_MONITOR"
}
play_beside() { # CODE: right as the program is asked to play it
    ((beside)) || return 0
    paplay -d "$PULSE_SECOND_SINK" "$recordings/$1.wav" &
    beside_pids+=($!)
    children+=($!)
}
wait_beside() { # until paplay has played all it was given, each whole
    local pid
    for pid in "${beside_pids[@]}"; do
        wait "$pid" || fail "paplay could not play a recording beside the program"
    done
    beside_pids=()
}
# Judges the capture NAME: against paplay's beside it where there is one; else, where the server
# drops sound, with its gaps left aside.
check_capture() { # NAME [CHECKER OPTION...]
    local name=$1 against=()
    shift
    if [[ -f $work/$name-paplay.wav ]]; then
        against=(--paplay-capture "$work/$name-paplay.wav")
    elif ((beside)); then
        against=(--server-drops-sound)
    fi
    # shellcheck disable=SC2154 # the caller sets check
    "${check[@]}" "$work/$name.wav" "$@" "${against[@]}"
}
