#!/usr/bin/env bash
# Builds the program twice from copies of the same sources, the way two machines
# would, and holds the two .debs and the two installed trees to be the same byte
# for byte. The builds differ in everything a build must not depend on: the
# folders' names and depths, when they run and the source files' times, the
# umask, the locale and the time zone. Both stamp what they make with the same
# time, T: the environment's SOURCE_DATE_EPOCH, or else the source tree's last
# commit time. The first build is given it as Debian's tools give it, in
# SOURCE_DATE_EPOCH; the second is a plain build of a clone whose last commit
# was made at T, and must find T on its own.
#
#   reproducible_check.sh SOURCE_DIR [--keep]
#
# The copies hold what git tracks and the new files it does not ignore (so
# uncommitted work is checked too), or without git all but the build folders.
# Each build folder lies directly inside its copy of the sources, as build/ or
# Debian's obj-<arch>/ does.
#
# --keep leaves the two builds in place (their folder is printed) to look into a
# difference. With diffoscope installed a difference is also shown by it, cut
# short; without it the differing files are named with their first differing
# byte.
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $*"; }

(($# >= 1)) || fail "usage: $0 SOURCE_DIR [--keep]"
source_dir=$(realpath "$1")
keep=false
[[ ${2:-} == --keep ]] && keep=true
[[ -f $source_dir/CMakeLists.txt ]] || fail "$source_dir holds no CMakeLists.txt"
for tool in cmake cpack ninja tar cmp dpkg-deb find git ar; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work=$(realpath "$(mktemp -d "${TMPDIR:-/var/tmp}/morsequiz-repro.XXXXXX")")
cleanup() {
    if $keep; then
        echo "-- kept the builds in $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

list_sources() {
    local top
    if top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null) &&
        [[ $(realpath "$top") == "$source_dir" ]]; then
        git -C "$source_dir" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do
                # Deleted but not yet committed.
                [[ -e $source_dir/$file || -L $source_dir/$file ]] && printf '%s\0' "$file"
            done
    else
        (cd "$source_dir" && find . -mindepth 1 \( -name .git -o -path './build*' \) -prune -o \
            \( -type f -o -type l \) -printf '%P\0')
    fi
}
list_sources >"$work/sources"
[[ -s $work/sources ]] || fail "no source files found in $source_dir"
# Read once, so that both builds get the same sources even while someone edits them.
tar -C "$source_dir" --null -T "$work/sources" -cf "$work/sources.tar" ||
    fail "could not read the sources in $source_dir"

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
    [[ -n $SOURCE_DATE_EPOCH ]] || SOURCE_DATE_EPOCH=1700000000
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not a number: $SOURCE_DATE_EPOCH"
export SOURCE_DATE_EPOCH

# A locale unlike C: another collation, a decimal comma, Cyrillic month names.
# Installed, or compiled into a folder of our own when only its source is there;
# without either the second build runs in the POSIX locale.
other_locale=POSIX other_locpath=""
locale_works() { # LOCALE [LOCPATH]
    [[ -z $(LOCPATH=${2:-} LC_ALL=$1 locale 2>&1 >/dev/null) ]]
}
for candidate in ru_RU.UTF-8 de_DE.UTF-8; do
    if locale_works "$candidate"; then
        other_locale=$candidate
        break
    fi
    if command -v localedef >/dev/null &&
        mkdir -p "$work/locales" &&
        localedef -i "${candidate%%.*}" -f UTF-8 "$work/locales/$candidate" >/dev/null 2>&1 &&
        locale_works "$candidate" "$work/locales"; then
        other_locale=$candidate other_locpath=$work/locales
        break
    fi
done
[[ $other_locale != POSIX ]] || note "neither ru_RU.UTF-8 nor de_DE.UTF-8 is available (the locales" \
    "package has their sources): the second build runs in the POSIX locale"

# Each build: its own copy of the sources, built, installed and packed.
# HOW_IT_GETS_T: "environment" (SOURCE_DATE_EPOCH) or "commit" (a commit made at T).
build() { # NAME SOURCE_COPY BUILD_FOLDER UMASK LOCALE LOCPATH TZ HOW_IT_GETS_T TAR_OPTION...
    local name=$1 src=$2 bld=$3 mask=$4 loc=$5 locpath=$6 zone=$7 epoch_from=$8
    shift 8
    local log=$work/$name.log
    mkdir -p "$src"
    tar -C "$src" -xf "$work/sources.tar" "$@" || fail "could not copy the sources to $src"
    if [[ $epoch_from == commit ]]; then
        local at="$SOURCE_DATE_EPOCH +0000"
        (cd "$src" && git init -q && git add -A &&
            GIT_AUTHOR_DATE=$at GIT_COMMITTER_DATE=$at git -c user.name=check \
                -c user.email=check@localhost -c commit.gpgsign=false commit -q -m "sources") >"$log" 2>&1 ||
            fail "could not commit the sources in $src: $(cat "$log")"
    fi
    note "build $name in $bld: umask $mask, LC_ALL=$loc${locpath:+ (from $locpath)}, TZ=$zone," \
        "T from the $epoch_from, started $(date -u +%T)"
    if ! (
        umask "$mask"
        unset LANGUAGE LC_CTYPE LC_COLLATE LC_NUMERIC LC_TIME LC_MESSAGES
        export LANG=$loc LC_ALL=$loc TZ=$zone
        if [[ -n $locpath ]]; then export LOCPATH=$locpath; else unset LOCPATH; fi
        [[ $epoch_from == environment ]] || unset SOURCE_DATE_EPOCH
        cd "$src"
        cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
        cmake --build "$bld"
        # One prefix for both, staged under DESTDIR: the manual pages name the prefix. The
        # prefix's own folders are made as an install makes its others, whatever the umask.
        install -d -m 0755 "$work/$name/installed/usr" "$work/$name/installed/usr/local"
        DESTDIR=$work/$name/installed cmake --install "$bld" --prefix /usr/local
        cpack --config "$bld/CPackConfig.cmake" -B "$work/$name/package"
    ) >>"$log" 2>&1; then
        fail "build $name failed; the end of $log:
$(tail -n 40 "$log")"
    fi
    local debs=("$work/$name"/package/*.deb)
    if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
        fail "build $name made no single .deb: ${debs[*]}"
    fi
}

# Apart in name, depth and time zone (UTC and +05:45). The first copy keeps the
# files' times, the second has them at the time of copying.
first=$work/a/morsequiz second=$work/b/some/deeper/place/morsequiz-1.0.0
start=$(date +%s)
build a "$first" "$first/build" 022 C.UTF-8 "" UTC environment
build b "$second" "$second/obj-x86_64-linux-gnu" 002 "$other_locale" "$other_locpath" Asia/Kathmandu \
    commit --touch
note "both built in $(($(date +%s) - start)) s"

# What differs, shown as far as it helps. These only report: a command in them
# that fails must not end the script before the verdict.
diffoscope_report() { # A B [OPTION...]
    if command -v diffoscope >/dev/null; then
        echo "diffoscope's report, cut at 200 lines:"
        timeout 600 diffoscope --no-progress "${@:3}" --text - "$1" "$2" 2>&1 | head -n 200
    else
        echo "(diffoscope, when installed, shows the differences in full)"
    fi
}
first_difference() { # A B NAME
    local out
    out=$(cmp "$1" "$2" 2>&1) || echo "-- differs: $3 (${out##*differ: })"
}
report_debs() { # A B
    echo "== the packages differ: $1 $2"
    # Member by member: the archive's members, each tarball's listing (names,
    # modes, owners, times), then the files in them.
    local side deb member file
    for side in a b; do
        if [[ $side == a ]]; then deb=$1; else deb=$2; fi
        mkdir -p "$work/$side/deb"
        (cd "$work/$side/deb" && ar x "$deb" && ar tv "$deb" >ar-list)
        dpkg-deb --ctrl-tarfile "$deb" | tar -tv --numeric-owner --full-time >"$work/$side/deb/control-list"
        dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner --full-time >"$work/$side/deb/data-list"
        dpkg-deb -R "$deb" "$work/$side/deb/unpacked"
    done
    for member in $(cd "$work/a/deb" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort); do
        cmp -s "$work/a/deb/$member" "$work/b/deb/$member" && continue
        case $member in
        ar-list) echo "-- the .deb's members differ in mode, owner, size or time:" ;;
        *-list) echo "-- ${member%-list}.tar's members differ in mode, owner, size or time:" ;;
        *) echo "-- differs: the .deb's member $member" ;;
        esac
        [[ $member == *-list ]] && diff "$work/a/deb/$member" "$work/b/deb/$member" | head -n 40
    done
    (cd "$work/a/deb/unpacked" && find . -type f -printf '%P\n' | LC_ALL=C sort) |
        while IFS= read -r file; do
            first_difference "$work/a/deb/unpacked/$file" "$work/b/deb/unpacked/$file" "in the package: $file"
        done
    diffoscope_report "$1" "$2"
}
report_trees() { # A B LISTING_DIFF FILE...
    local a=$1 b=$2 listing_diff=$3 file
    shift 3
    if [[ -s $listing_diff ]]; then
        echo "== the installed trees' paths and modes differ (path, kind, mode, link target):"
        head -n 40 "$listing_diff"
    fi
    if (($#)); then
        echo "== installed files that differ:"
        for file; do
            first_difference "$a/$file" "$b/$file" "$file"
        done
    fi
    diffoscope_report "$a" "$b" --exclude-directory-metadata=yes
}

problems=()
deb_a=("$work"/a/package/*.deb) deb_b=("$work"/b/package/*.deb)
if [[ ${deb_a[0]##*/} != "${deb_b[0]##*/}" ]]; then
    problems+=("the packages are named apart: ${deb_a[0]##*/} and ${deb_b[0]##*/}")
elif ! cmp -s "${deb_a[0]}" "${deb_b[0]}"; then
    problems+=("the packages (${deb_a[0]##*/}) differ")
    report_debs "${deb_a[0]}" "${deb_b[0]}" >&2 || true
fi

# T reached the package: every member of both tarballs is stamped with it and
# owned by root.
stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%F %T')
for part in --ctrl-tarfile --fsys-tarfile; do
    unlike=$(dpkg-deb "$part" "${deb_a[0]}" | TZ=UTC tar -tv --numeric-owner --full-time |
        awk -v stamp="$stamp" '$2 != "0/0" || $4 " " $5 != stamp' || true)
    [[ -z $unlike ]] || problems+=("members of the package ($part) not owned by root or not stamped $stamp:
$unlike")
done

# The installed trees: the same paths, kinds, modes and link targets, and the
# same bytes in every file.
listing() { (cd "$1" && find . -mindepth 1 -printf '%P %y %m %l\n' | LC_ALL=C sort); }
tree_a=$work/a/installed tree_b=$work/b/installed
diff <(listing "$tree_a") <(listing "$tree_b") >"$work/listing.diff" ||
    problems+=("the installed trees hold other paths, kinds or modes")
differing=()
while IFS= read -r file; do
    [[ -f $tree_b/$file ]] || continue
    cmp -s "$tree_a/$file" "$tree_b/$file" || differing+=("$file")
done < <(cd "$tree_a" && find . -type f -printf '%P\n' | LC_ALL=C sort)
((${#differing[@]} == 0)) || problems+=("installed files differ: ${differing[*]}")
if [[ -s $work/listing.diff ]] || ((${#differing[@]})); then
    report_trees "$tree_a" "$tree_b" "$work/listing.diff" "${differing[@]}" >&2 || true
fi

if ((${#problems[@]})); then
    printf 'FAIL: %s\n' "${problems[@]}" >&2
    echo "FAIL: two builds of the same sources differ (rerun with --keep to look into them)" >&2
    exit 1
fi
echo "ok: both builds made the same ${deb_a[0]##*/} and the same $(find "$tree_a" -type f | wc -l)" \
    "installed files, byte for byte"
