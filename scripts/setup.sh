#!/usr/bin/env bash
# Installs, as root on Debian 12 (bookworm), 13 (trixie) or testing, every package that
# building, running and testing the program needs. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
    libpulse-dev libsndfile1-dev libgtest-dev libxcb1-dev
    # packaging: the icon's PNG, the .deb's library scan
    librsvg2-bin dpkg-dev file
    # run: the window font, the About box font, the audio client
    fonts-cantarell fonts-dejavu-core libpulse0
    # tests: display and audio servers, input and capture tools
    xvfb x11-utils x11-xserver-utils xauth pulseaudio pulseaudio-utils xdotool xclip strace
    # the same tests on PipeWire's PulseAudio server; wireplumber wants a session bus
    pipewire pipewire-pulse wireplumber
    desktop-file-utils appstream
    # the .deb is held to what Debian's own checker asks of a package
    lintian
    # tests: a headless Wayland session with XWayland, and Qt's Wayland plugin
    # that Qt would choose there on its own
    weston xwayland qt6-wayland
    # screen-reader tests: a session bus, the AT-SPI bus and registry, Orca and pyatspi;
    # ps, with which the rigs tell a process that has ended from one that runs
    dbus-daemon dbus-bin at-spi2-core orca python3-pyatspi procps
    # benchmarks (built with the project): XTEST clicks and DAMAGE drawing events
    libxcb-xtest0-dev libxcb-damage0-dev
    # tests/fuzz/run-fuzz.sh: clang with libFuzzer and the sanitizers' runtimes, sox for
    # the seeds in every encoding
    clang libclang-rt-dev sox
    # tests/reproducible: the sources of a second locale to build in, and diffoscope to
    # show what differs between two builds
    locales diffoscope-minimal
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup: missing packages: ${missing[*]}; run as root to install them" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
