# What the benchmarks that run under a private X display and audio server share: the build
# folder, the --server option, building their targets and starting them in
# tests/support/pulse-rig.sh. Sourced by them, not run.
#
#   bench_name=NAME; bench_targets=(TARGET...)
#   . bench/run-in-rig.sh
#   run_in_rig PROGRAM [FIXED_ARG...] -- "$@"
#
# --server pulseaudio|pipewire (PulseAudio unless told) is taken from the user's arguments;
# the rest go to PROGRAM after its fixed ones. A bad --server exits with status 2.
. "$(dirname "${BASH_SOURCE[0]}")/build-targets.sh"

run_in_rig() {
    local fixed=() passed=() server=pulseaudio
    while (($#)) && [[ $1 != -- ]]; do
        fixed+=("$1")
        shift
    done
    (($#)) && shift
    while (($#)); do
        if [[ $1 == --server ]]; then
            (($# >= 2)) || { echo "$bench_name: --server needs pulseaudio or pipewire" >&2; exit 2; }
            server=$2
            shift 2
        else
            passed+=("$1")
            shift
        fi
    done
    case $server in
    pulseaudio | pipewire) ;;
    *) echo "$bench_name: unknown server '$server'" >&2; exit 2 ;;
    esac

    build_targets "${bench_targets[@]}"
    # The windows must come up on the rig's display, not offscreen.
    unset QT_QPA_PLATFORM
    # Sound is timed with the server at its lowest latency, where its own cycles are shortest.
    exec "$root/tests/support/pulse-rig.sh" --server "$server" --low-latency --xvfb -- "${fixed[@]}" "${passed[@]}"
}
