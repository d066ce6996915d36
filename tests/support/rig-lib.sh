# shellcheck shell=bash
# What the test rigs share, sourced by them, not run: their private folder, a private D-Bus
# session bus, and stopping what they started however they end.
#
#   . rig-lib.sh
#   rig_begin NAME STOP     makes the folder $rig and runs the function STOP when the rig exits,
#                           also on Ctrl-C (status 130) or SIGTERM (143); STOP ends with rig_end
#   rig_session_bus LOG     starts dbus-daemon on $XDG_RUNTIME_DIR/bus, adds it to pids and
#                           exports DBUS_SESSION_BUS_ADDRESS; fails when it does not answer in 10 s
#   rig_end PID...          stops the processes and removes $rig
pids=() # what the rig started, for its STOP function to hand to rig_end

rig_begin() { # NAME STOP
    rig=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    # shellcheck disable=SC2064 # the function is named now, run later
    trap "$2" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

rig_session_bus() { # LOG
    local bus_fd address=""
    # dbus-daemon writes its address once it listens; a pipe of our own carries it here.
    exec {bus_fd}<> <(:)
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
        --print-address="$bus_fd" >"$1" 2>&1 &
    pids+=($!)
    read -r -t 10 -u "$bus_fd" address || true
    exec {bus_fd}<&-
    [[ -n $address ]] || return 1
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# A child that has ended but is not yet reaped still answers kill -0; ps tells it apart.
rig_alive() { # PID
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

rig_end() { # PID...
    local pid
    (($#)) && kill -TERM "$@" 2>/dev/null || true
    # Some servers (Orca) at times let a TERM go unanswered: 5 s, then KILL.
    for _ in $(seq 50); do
        for pid; do
            rig_alive "$pid" && break
            pid=""
        done
        [[ -z ${pid-} ]] && break
        sleep 0.1
    done
    for pid; do
        rig_alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
    done
    for pid; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$rig"
}
