#!/usr/bin/env bash
# Builds and tests the project in a fresh root of another Debian release, made by
# debootstrap from the archive this machine's apt uses: the packages come from
# scripts/setup.sh in that root, the tests start their own servers there.
#
#   debian-root.sh SUITE [CTEST-ARGUMENT...]
#
# CTEST-ARGUMENTs choose the tests to run (say -L a11y) in place of the README's test command.
#
# Runs as root. The base system's packages are kept as a tarball, and apt's
# downloads beside it, in MORSEQUIZ_CI_CACHE, else in the user's cache folder
# where one exists; without either, everything comes from the archive.
set -euo pipefail

suite=${1:?usage: debian-root.sh SUITE [CTEST-ARGUMENT...]}
shift
tests=("$@")
src=$(cd "$(dirname "$0")/.." && pwd)
[[ $(id -u) -eq 0 ]] || { echo "debian-root: must run as root" >&2; exit 1; }
if ! command -v debootstrap >/dev/null; then
    apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null
fi

# The archive and the security archive this machine's apt takes its packages from.
source_uris() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] && sed -n 's/^[[:space:]]*URIs:[[:space:]]*//p' "$file" | tr ' ' '\n'
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] && sed -nE 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/p' "$file"
    done
    return 0
}
mirror=${MORSEQUIZ_DEBIAN_MIRROR:-$(source_uris | sed 's|/*$||' | grep -E '/debian$' | head -n 1 || true)}
security=${MORSEQUIZ_DEBIAN_SECURITY:-$(source_uris | sed 's|/*$||' | grep -E '/debian-security$' | head -n 1 || true)}
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

cache=${MORSEQUIZ_CI_CACHE:-}
if [[ -z $cache ]]; then
    user_cache=${XDG_CACHE_HOME:-$HOME/.cache}
    [[ -d $user_cache ]] && cache=$user_cache/morsequiz-ci
fi

work=$(mktemp -d /var/tmp/morsequiz-root.XXXXXX)
root=$work/root
mounts=()
cleanup() {
    local i
    # Whatever a test left running in the root would hold its mounts.
    if [[ -d $root/proc ]]; then
        for pid in $(ls /proc | grep -E '^[0-9]+$'); do
            [[ $(readlink "/proc/$pid/root" 2>/dev/null) == "$root" ]] && kill -KILL "$pid" 2>/dev/null
        done
    fi
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R -l "${mounts[i]}" 2>/dev/null || true
    done
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step() { echo "debian-root: $* ($(date -u +%T))"; }

step "making a $suite root from $mirror"
# A debootstrap older than the suite does not know its name; every suite since
# Debian 10 is made by the same script as unstable's.
script=()
[[ -e /usr/share/debootstrap/scripts/$suite ]] || script=(/usr/share/debootstrap/scripts/sid)
tarball=""
if [[ -n $cache ]]; then
    mkdir -p "$cache/apt-archives/partial"
    tarball=$cache/debootstrap-$suite-$(dpkg --print-architecture).tgz
    if [[ ! -s $tarball ]]; then
        debootstrap --variant=minbase --make-tarball="$tarball.part" "$suite" "$work/tarball-root" "$mirror" "${script[@]}" \
            >"$work/debootstrap.log" 2>&1 || { cat "$work/debootstrap.log" >&2; exit 1; }
        mv "$tarball.part" "$tarball"
        rm -rf "$work/tarball-root"
    fi
fi
debootstrap --variant=minbase ${tarball:+--unpack-tarball="$tarball"} "$suite" "$root" "$mirror" "${script[@]}" \
    >"$work/debootstrap.log" 2>&1 || { cat "$work/debootstrap.log" >&2; exit 1; }

cat >"$root/etc/apt/sources.list" <<LIST
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
LIST
# The archive served here can hold a Release file past its Valid-Until date (seen
# with testing's); apt would refuse it as stale. Its signature is still checked.
echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99morsequiz-ci-valid-until"
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_at() { # TARGET MOUNT-ARGUMENTS...
    mkdir -p "$1"
    mount "${@:2}" "$1"
    mounts+=("$1")
}
mount_at "$root/proc" -t proc proc
mount_at "$root/sys" -t sysfs sysfs
# The machine's devices; what is mounted in the root stays there.
mount_at "$root/dev" --rbind /dev
mount --make-rslave "$root/dev"
mount_at "$root/dev/shm" -t tmpfs tmpfs
mount_at "$root/run" -t tmpfs tmpfs
mount_at "$root/tmp" -t tmpfs tmpfs
[[ -n $cache ]] && mount_at "$root/var/cache/apt/archives" --bind "$cache/apt-archives"

# The project as a clean clone holds it: tracked files, and new ones not ignored.
mkdir "$root/src"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        tar -cf - --null --no-recursion -T -) | tar -xf - -C "$root/src"
else
    tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$root/src"
fi

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb "$@"
}
step "installing the packages"
in_root bash /src/scripts/setup.sh >"$work/setup.log" 2>&1 || { tail -n 50 "$work/setup.log" >&2; exit 1; }
# Nothing is kept: a cache of downloads may keep only what the next run reuses.
[[ -n $cache ]] && in_root apt-get autoclean -q >/dev/null

step "building"
# The program and its tests as the test command builds them, and the benchmarks: none may warn.
{ in_root bash /src/scripts/build.sh && in_root env BUILD_TARGET=benchmarks bash /src/scripts/build.sh; } \
    >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
if grep -nE 'warning:|CMake Warning' "$work/build.log" >&2; then
    echo "debian-root: the build on $suite gave warnings" >&2
    exit 1
fi

step "testing"
status=0
if ((${#tests[@]})); then
    in_root bash -c 'cd /src/build && ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 900 "$@"' \
        ctest-in-root "${tests[@]}" || status=$?
else
    # The README's test command: every test of the program's behaviour, as it runs them.
    in_root bash /src/scripts/test.sh || status=$?
fi
step "done with status $status"
exit "$status"
