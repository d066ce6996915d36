#!/usr/bin/env bash
# The .deb as CPack makes it: its control fields, its files, and whether its
# Depends would bring everything the program loads on a fresh machine. The
# unpacked program is started on a real X display (the X11 platform plugin, the
# fonts and the icon engine are only loaded at run time), from another folder,
# then again in a headless Wayland session, and what it has mapped is traced
# back to packages. Runs inside tests/support/pulse-rig.sh --xvfb; nothing is
# installed on this machine.
#
#   deb_check.sh BUILD_DIR BUILD_BIN
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/installed_program.sh"

build=$1 build_bin=$2
make_work morsequiz-deb
require cpack dpkg-deb dpkg-query xdotool weston Xwayland lintian

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/morsequiz_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fail "cpack made no single morsequiz_*.deb: ${debs[*]}"
fi
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == morsequiz ]] || fail "Package is '$(field Package)'"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture is '$(field Architecture)'"
[[ $(field Version) =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "Version is '$(field Version)'"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"
depends=$(field Depends)
# The library scan ran: the program's own libraries are there with versions.
# Since Debian 13 the Qt and PulseAudio libraries carry the t64 suffix of the 64-bit time_t ABI.
for package in libqt6widgets6 libqt6gui6 libqt6core6 libpulse0 libc6; do
    grep -Eq "(^|, )$package(t64)? \(>= " <<<"$depends" ||
        fail "Depends lacks a versioned $package: $depends"
done
echo "ok: control fields; Depends: $depends"

# Everything under /usr; the listing and the unpacked tree agree.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' || true)
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"
dpkg-deb -x "$deb" "$work/root"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
[[ $listed == "$(cd "$work/root/usr" && find . ! -type d -printf '%P\n' | sort)" ]] ||
    fail "dpkg-deb -c and the unpacked files disagree"
check_tree "$work/root/usr" "$build_bin"
check_manual_page_paths "$work/root/usr" "$work/root"
echo "ok: the package holds the program, ten recordings, desktop entry, metainfo and icons, and the manual pages name them"

# Debian's own checker, this release's lintian, down to its informational tags.
# The maintainer's address is a placeholder until the project has a real one;
# nothing else may be reported.
allowed_tags='bogus-mail-host|bogus-mail-host-in-debian-changelog'
# Since Debian 13 lintian runs the AppStream validator and reports any warning of
# it, the missing homepage too; the validator itself must find nothing else.
require appstreamcli
problems=$(appstream_problems "$work/root/usr")
[[ -z $problems ]] || fail "appstreamcli validate: $problems"
allowed_tags+='|appstream-metadata-validation-failed'
status=0
report=$(lintian --display-info --fail-on none "$deb" 2>&1) || status=$?
((status == 0)) || fail "lintian could not check the package (status $status): $report"
unexpected=$(grep -E '^[A-Z]: ' <<<"$report" | grep -Ev "^[EWI]: morsequiz: ($allowed_tags) " || true)
[[ -z $unexpected ]] || fail "lintian reports:
$unexpected"
echo "ok: lintian $(lintian --print-version) reports nothing but the placeholder address and missing homepage"

# Run the unpacked program as the desktop would, from a folder of its own, until
# its window is painted: then it has loaded its libraries, plugins and fonts.
mkdir "$work/elsewhere"
unset QT_QPA_PLATFORM
mapped_files() {
    awk '$6 ~ /^\// {print $6}' "/proc/$app_pid/maps" | sort -u
}
run_until_painted() {
    start_installed "$work/root/usr" "$work/elsewhere"
    window=""
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
        [[ -n $window ]] && break
        still_running
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window within 15 s; the program said: $(cat "$app_log")"
    for _ in $(seq 100); do
        mapped_files | grep -q '^/usr/share/fonts/' && break
        still_running
        sleep 0.1
    done
    sleep 0.5
    grep -q '^/usr/share/fonts/' <(mapped_files) || fail "no font is loaded"
}

run_until_painted
wait_for_recordings "$work/root/usr"
echo "ok: the unpacked program shows its window and reads its recordings from its own tree"
mapped=$(mapped_files)
grep -q '/platforms/libqxcb\.so$' <<<"$mapped" || fail "the X11 platform plugin is not loaded"

# In a Wayland session it must take the desktop's X server (XWayland), whose
# plugin the Depends bring, though Qt would take its Wayland plugin, installed here.
stop_installed
# shellcheck source-path=SCRIPTDIR/../real_desktop
source "$(dirname "$0")/../real_desktop/weston_session.sh"
trap 'stop_installed; stop_weston_session; rm -rf "$work"' EXIT
start_weston_session "$work/weston.log" || fail "no Wayland session"
run_until_painted
plugins=$(loaded_platform_plugins "$app_pid")
[[ $plugins == libqxcb.so ]] || fail "in a Wayland session the program loaded the platform plugins $plugins"
mapped=$(sort -u <(echo "$mapped") <(mapped_files))
echo "ok: in a Wayland session the unpacked program runs on XWayland"

# What a fresh machine gets: the Essential packages, the package's Depends and
# Recommends (apt installs those too unless told not to), and their Depends in
# turn, following the packages installed here (any installed alternative or
# provider).
roots="$depends, $(field Recommends)"
reachable=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\t${Essential}\n' |
    awk -F'\t' -v roots="$roots" '
        function names(field, out,   items, alternatives, n, m, i, j, name) {
            n = split(field, items, ",")
            for (i = 1; i <= n; i++) {
                m = split(items[i], alternatives, "|")
                for (j = 1; j <= m; j++) {
                    name = alternatives[j]
                    sub(/\(.*\)/, "", name)
                    sub(/:[a-z0-9]+ *$/, "", name)
                    gsub(/[ \t]/, "", name)
                    if (name != "")
                        out[name] = 1
                }
            }
        }
        $1 ~ /^ii/ {
            depends[$2] = $4
            split("", provided)
            names($3, provided)
            for (name in provided)
                providers[name] = providers[name] " " $2
            providers[$2] = providers[$2] " " $2
            if ($5 == "yes")
                essential = essential ", " $2
        }
        END {
            split("", queue)
            names(roots essential, queue)
            while (length(queue)) {
                for (name in queue) break
                delete queue[name]
                n = split(providers[name], found, " ")
                for (i = 1; i <= n; i++) {
                    if (found[i] in seen)
                        continue
                    seen[found[i]] = 1
                    print found[i]
                    split("", next_names)
                    names(depends[found[i]], next_names)
                    for (next_name in next_names)
                        queue[next_name] = 1
                }
            }
        }')
grep -qx libqt6gui6 <<<"$reachable" || fail "the dependency walk found nothing: $reachable"

# Who owns each loaded file, asked of dpkg once for all of them: dpkg knows some
# libraries by their /lib name only (merged /usr), so both names are asked.
declare -A owners=()
mapfile -t queried < <(grep -v "^$work/" <<<"$mapped" | awk 'NF { print; if (sub(/^\/usr/, "")) print }' |
    sort -u)
while IFS= read -r line; do
    [[ $line == diversion* || $line != *': '* ]] && continue
    packages=${line%%: *} path=${line#*: }
    packages=${packages%%,*}
    [[ -n ${owners[$path]:-} ]] || owners[$path]=${packages%%:*}
done < <(((${#queried[@]})) && dpkg -S "${queried[@]}" 2>/dev/null || true)
owner() { # PATH
    local found=${owners[$1]:-${owners[${1#/usr}]:-}}
    [[ -z $found ]] || echo "$found"
}
# Qt loads every image-format plugin that happens to be installed here; the
# program needs none of them, so their packages are extras, not dependencies.
optional=$({ grep '/qt6/plugins/imageformats/' <<<"$mapped" || true; } | while read -r file; do owner "$file"; done |
    sort -u)
missing=""
checked=0
while read -r file; do
    [[ $file == "$work"/* ]] && continue
    package=$(owner "$file")
    [[ -z $package ]] && continue # caches and other files no package owns
    grep -qx "$package" <<<"$optional" && ! grep -qx "$package" <<<"$reachable" && continue
    checked=$((checked + 1))
    grep -qx "$package" <<<"$reachable" || missing+="  $file ($package)"$'\n'
done <<<"$mapped"
((checked > 10)) || fail "only $checked loaded files are known to dpkg"
[[ -z $missing ]] || fail "the program loads files from packages its Depends and Recommends do not bring:
$missing"
echo "ok: the $checked files the program loaded come from packages its Depends and Recommends bring"
still_running
