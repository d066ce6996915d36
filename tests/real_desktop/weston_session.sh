# shellcheck shell=bash
# Shared by the tests that run the program in a Wayland session (sourced): a
# headless weston with XWayland, and the variables a Wayland desktop sets, as
# Debian's GNOME does. XWayland itself starts on the first X client.

weston_pid=""

# Starts weston logging to LOG, and exports WAYLAND_DISPLAY, DISPLAY,
# XDG_SESSION_TYPE and XDG_CURRENT_DESKTOP; the caller stops $weston_pid.
start_weston_session() { # LOG
    local log=$1 display=""
    # weston binds XWayland's socket there; an X server made it before, if any ran.
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix
    weston --backend=headless-backend.so --width=1280 --height=1024 --xwayland \
        --socket=morsequiz-wayland --idle-time=0 --no-config --log="$log" >/dev/null 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do
        display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" 2>/dev/null | head -n 1)
        [[ -n $display ]] && break
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $display ]]; then
        echo "weston did not start XWayland; its log: $(cat "$log" 2>/dev/null)" >&2
        kill -TERM "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
        weston_pid=""
        return 1
    fi
    export WAYLAND_DISPLAY=morsequiz-wayland DISPLAY=$display
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
    unset QT_QPA_PLATFORM
}

stop_weston_session() {
    [[ -n $weston_pid ]] || return 0
    kill -TERM "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    weston_pid=""
}

# The Qt platform plugins a running process has loaded, e.g. "libqxcb.so".
loaded_platform_plugins() { # PID
    grep -o 'platforms/libq[a-z-]*\.so' "/proc/$1/maps" | sed 's|.*/||' | sort -u | tr '\n' ' ' | sed 's/ $//'
}
