#!/usr/bin/env bash
# What the Orca screen reader says while a blind learner works the quiz from
# the keyboard: the buttons and fields by the names on the screen, and after
# each press of OK or Start, with the focus left on the button, the verdict and
# score or the start of a run, and nothing else. Runs inside
# tests/support/xvfb-rig.sh and a11y-rig.sh --orca LOG.
#
#   orca_speech.sh MORSEQUIZ LOG
set -euo pipefail

program=$1 log=$2
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/../real_desktop/e2e_common.sh"
require xdotool

# Everything Orca said, one utterance a line, without its timestamps and voices.
spoken() {
    sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p" "$log"
}
heard_before=0
fail_heard() {
    local heard
    heard=$(spoken | tail -n +$((heard_before + 1)) | sed 's/^/  /')
    fail "$*"$'\n'"Orca said since the step began:"$'\n'"$heard"
}

# Sends keys, then waits for Orca to say TEXT. With --alone, Orca may say no
# more than the echo of the keys pressed before it.
keys_then_hear() { # [--alone] KEYS... -- TEXT
    local alone=0
    [[ $1 == --alone ]] && { alone=1; shift; }
    local keys=()
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    local text=$2
    heard_before=$(spoken | wc -l)
    ((${#keys[@]})) && xdotool key --delay 100 "${keys[@]}"
    local since
    for _ in $(seq 100); do
        since=$(spoken | tail -n +$((heard_before + 1)))
        if grep -qF -- "$text" <<<"$since"; then
            if ((alone)) && awk -v t="$text" 'index($0, t) { exit } 1' <<<"$since" |
                grep -qvE '^(space|tab) ?$'; then
                fail_heard "more than the keys' echo before '$text'"
            fi
            echo "ok: ${keys[*]:-(start)} -> $(grep -F -- "$text" <<<"$since" | head -n 1)"
            return
        fi
        sleep 0.1
    done
    fail_heard "Orca did not say '$text' after ${keys[*]:-start}"
}

# Orca speaks a role under AT-SPI's name for it: "push button" up to AT-SPI 2.46
# (Debian 12), "button" since; asked of Debian's Python, which has the bindings.
button=$(/usr/bin/python3 -c 'import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
print(Atspi.role_get_name(Atspi.Role.PUSH_BUTTON))') || fail "AT-SPI names no role for a push button"

start_app
xdotool windowfocus --sync "$window"

keys_then_hear -- "ОК $button"
keys_then_hear --alone space -- "Неверно, 1 -1"
keys_then_hear Tab Tab Tab Tab -- "ЗНАК ?"
xdotool type --delay 50 q3xe
keys_then_hear Tab -- "ОК $button"
keys_then_hear --alone space -- "ok, 2 -1"
keys_then_hear Tab -- "РЕЗУЛЬТАТ"
keys_then_hear Tab -- "старт $button"
keys_then_hear --alone space -- "Тест начат"
keys_then_hear --alone space -- "Тест начат"
keys_then_hear shift+Tab shift+Tab -- "ОК $button"
keys_then_hear --alone space -- "Неверно, 1 -1"
