# shellcheck shell=bash
# Shared by the install and package tests (sourced): what an installed tree
# must hold, and the installed program run from a folder of its own, with the
# files it opens traced, to see where it finds its recordings.
#
# An installed tree is ROOT/bin/morsequiz and ROOT/share/...: the prefix of
# `cmake --install`, or usr/ of an unpacked .deb.

app_id=org.morsequiz.trainer

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# shellcheck source=../support/fail_where_it_stops.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/fail_where_it_stops.sh"

require() { # TOOL...
    local tool
    for tool; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
}

# Sets $work to a fresh folder, removed on exit after the program is stopped.
make_work() { # NAME
    work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")")
    trap 'stop_installed; rm -rf "$work"' EXIT
}

# Relative to the root of the tree; the recordings are those the build made.
expected_files() { # BUILD_BIN
    printf '%s\n' bin/morsequiz bin/morse-wav \
        "share/applications/$app_id.desktop" \
        "share/metainfo/$app_id.metainfo.xml" \
        "share/icons/hicolor/32x32/apps/$app_id.png" \
        "share/icons/hicolor/scalable/apps/$app_id.svg" \
        share/doc/morsequiz/copyright share/doc/morsequiz/changelog.gz \
        share/man/man1/morsequiz.1.gz share/man/man1/morse-wav.1.gz
    local wav
    for wav in "$1"/*.wav; do
        echo "share/morsequiz/sounds/${wav##*/}"
    done
}

# What this release's AppStream validator finds wrong with the metainfo under
# ROOT (an installed prefix or an unpacked /usr), down to its hints, one line a
# problem; nothing when it is sound. Two are expected: AppStream 1.0 warns of the
# missing homepage, which stays until the project has one, and 0.16 (Debian 12)
# does not know the developer tag that 1.0 asks for.
appstream_problems() { # ROOT
    local report
    report=$(appstreamcli validate --no-net --no-color "$1/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
        true
    grep -Eq 'Validation (was successful|failed)' <<<"$report" ||
        fail "appstreamcli validate gave no verdict: $report"
    grep -E '^[EWI]: ' <<<"$report" |
        grep -Ev '^(W: [^ ]+ url-homepage-missing|I: [^ ]+ unknown-tag developer)$' || true
}

desktop_key() { # FILE KEY
    sed -n "s/^$2=//p" "$1" | head -n 1
}

# Exactly the expected files, the recordings as built, icons of the right kind,
# and a desktop entry and metainfo that point at what is there.
check_tree() { # ROOT BUILD_BIN
    local root=$1 build_bin=$2
    local want have wav
    want=$(expected_files "$build_bin" | sort)
    have=$(cd "$root" && find . \( -type f -o -type l \) -printf '%P\n' | sort)
    [[ $want == "$have" ]] ||
        fail "the installed files are not the expected ones (< expected, > installed):
$(diff <(echo "$want") <(echo "$have") | grep '^[<>]')"
    (($(grep -c '\.wav$' <<<"$want") == 10)) || fail "the build holds no ten recordings in $build_bin"
    for wav in "$build_bin"/*.wav; do
        cmp -s "$wav" "$root/share/morsequiz/sounds/${wav##*/}" ||
            fail "the installed ${wav##*/} differs from the one built"
    done
    local program
    for program in morsequiz morse-wav; do
        [[ -x $root/bin/$program ]] || fail "bin/$program is not executable"
    done
    file -b "$root/share/icons/hicolor/32x32/apps/$app_id.png" | grep -q '^PNG image data, 32 x 32,' ||
        fail "the 32x32 icon is not a 32 x 32 PNG"
    grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$app_id.svg" ||
        fail "the scalable icon is not an SVG"

    local desktop=$root/share/applications/$app_id.desktop key
    for key in Name 'Name\[ru\]' Comment Categories Icon Exec; do
        [[ -n $(desktop_key "$desktop" "$key") ]] || fail "the desktop entry has no $key"
    done
    desktop_key "$desktop" 'Name\[ru\]' | LC_ALL=C.UTF-8 grep -qP '\p{Cyrillic}' || fail "Name[ru] is not in Russian"
    local categories
    categories=";$(desktop_key "$desktop" Categories)"
    [[ $categories == *";Education;"* && $categories == *";HamRadio;"* ]] ||
        fail "Categories lack Education or HamRadio: $categories"
    [[ $(desktop_key "$desktop" Icon) == "$app_id" ]] || fail "Icon does not name the installed icons"
    [[ -x $root/bin/$(desktop_key "$desktop" Exec | cut -d ' ' -f 1) ]] ||
        fail "Exec does not name the installed program"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
        "$root/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch the desktop entry"
}

# Every absolute path the manual pages of an installed tree name, as a reader sees them, is
# there: looked for under DESTDIR, empty for a prefix installed to, the unpacked root for a
# .deb (whose pages name /usr/...). The pages must name some, or the reading went wrong.
check_manual_page_paths() { # ROOT DESTDIR
    local root=$1 destdir=$2 page path named=0 missing=""
    require groff
    for page in "$root"/share/man/man1/*.1.gz; do
        while read -r path; do
            named=$((named + 1))
            [[ -e $destdir$path ]] || missing+="  ${page##*/}: $path"$'\n'
        done < <(zcat "$page" | groff -man -Tutf8 -P-cbou -rLL=1000n -rHY=0 2>/dev/null |
            grep -oE '(^|[[:space:]"(“])/[[:alnum:]_./+-]+' | sed -E 's/^[^/]+//; s/[.]+$//' | sort -u)
    done
    ((named >= 2)) || fail "the manual pages name $named installed paths"
    [[ -z $missing ]] || fail "the manual pages name paths the installation lacks:
$missing"
}

app_pid=""
tracer_pid=""
trace_log=""
app_log=""

# Starts ROOT/bin/morsequiz in WORK (a folder without recordings), tracing the
# files it opens into WORK/../trace.TID, one file per thread: in one shared file
# a call another thread interrupts is split over two lines, its path on one and
# its result on the other.
start_installed() { # ROOT WORK
    local root=$1 work=$2
    trace_log=$work/../trace
    app_log=$work/../app.log
    require strace
    rm -f "$trace_log".*
    (cd "$work" && exec strace -ff -qq -e trace=openat -o "$trace_log" -- "$root/bin/morsequiz") \
        >"$app_log" 2>&1 &
    tracer_pid=$!
    # strace forks short-lived children of its own first: wait for the one that is the program.
    local pid
    for _ in $(seq 100); do
        for pid in $(pgrep -P "$tracer_pid" || true); do
            if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$root/bin/morsequiz" ]]; then
                app_pid=$pid
                return 0
            fi
        done
        kill -0 "$tracer_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "strace could not start the program: $(cat "$app_log")"
}

still_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early; it said: $(cat "$app_log")"
}

# The files the program opened, whole calls with their results.
opened() {
    cat "$trace_log".* 2>/dev/null || true
}

# The program reads every recording at start-up; all ten must come from ROOT.
wait_for_recordings() { # ROOT
    local sounds=$1/share/morsequiz/sounds found=0
    for _ in $(seq 300); do
        found=$({ opened | grep -F "\"$sounds/" || true; } |
            { grep -E '\.wav", [^)]*\) = [0-9]+$' || true; } | sed -E 's/.*"([^"]+)".*/\1/' | sort -u | wc -l)
        ((found == 10)) && break
        still_running
        sleep 0.1
    done
    ((found == 10)) || fail "the program opened $found of the ten recordings in $sounds within 30 s"
    local elsewhere
    elsewhere=$(opened | grep -E '\.wav", [^)]*\) = [0-9]+$' | grep -vF "\"$sounds/" || true)
    [[ -z $elsewhere ]] || fail "the program opened recordings elsewhere: $elsewhere"
}

stop_installed() {
    [[ -n $app_pid ]] || return 0
    kill -TERM "$app_pid" 2>/dev/null || true
    # strace can stay behind, asleep, once its program has ended (seen with
    # strace 6.1 on Linux 6.18), so it is ended too once the program is gone.
    for _ in $(seq 50); do
        [[ -d /proc/$app_pid ]] || break
        sleep 0.1
    done
    kill -KILL "$tracer_pid" 2>/dev/null || true
    wait "$tracer_pid" 2>/dev/null || true
    app_pid=""
}
