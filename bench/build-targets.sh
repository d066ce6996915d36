# What every benchmark script shares: the source and build folders, and building the targets it
# runs (configuring the build folder first when it is new). Sourced by them, not run.
#
#   . bench/build-targets.sh
#   build_targets TARGET...
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

build_targets() {
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" -j 2 --target "$@" >/dev/null
}
