#!/usr/bin/env bash
# What the Orca screen reader says and shows on a braille display while a blind
# learner works the quiz from the keyboard: the buttons and fields by the names
# on the screen, and after each press of OK or Start, with the focus left on the
# button, the verdict and score or the start of a run, and nothing else. The
# braille line shows the verdict too, and comes back to the focused button
# without ever being left empty. Runs inside tests/support/xvfb-rig.sh and
# a11y-rig.sh --orca LOG.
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
# Every line Orca put on the braille display, whether or not one is attached.
brailled() {
    sed -n "s/^.* - BRAILLE LINE:  '\(.*\)'$/\1/p" "$log"
}
heard_before=0 brailled_before=0
fail_heard() {
    local heard
    heard=$(spoken | tail -n +$((heard_before + 1)) | sed 's/^/  /')
    fail "$*"$'\n'"Orca said since the step began:"$'\n'"$heard"
}

# Sends keys, then waits for Orca to say TEXT. With --alone, Orca may say no
# more than the echo of the keys pressed before it, and the role of the
# notification that carries TEXT where it is one.
keys_then_hear() { # [--alone] KEYS... -- TEXT
    local alone=0
    [[ $1 == --alone ]] && { alone=1; shift; }
    local keys=()
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    local text=$2
    heard_before=$(spoken | wc -l)
    brailled_before=$(brailled | wc -l)
    ((${#keys[@]})) && xdotool key --delay 100 "${keys[@]}"
    local since
    for _ in $(seq 100); do
        since=$(spoken | tail -n +$((heard_before + 1)))
        if grep -qF -- "$text" <<<"$since"; then
            if ((alone)) && awk -v t="$text" 'index($0, t) { exit } 1' <<<"$since" |
                grep -qvxE "(space|tab) ?|$notification\\.?"; then
                fail_heard "more than the keys' echo before '$text'"
            fi
            echo "ok: ${keys[*]:-(start)} -> $(grep -F -- "$text" <<<"$since" | head -n 1)"
            return
        fi
        sleep 0.1
    done
    fail_heard "Orca did not say '$text' after ${keys[*]:-start}"
}

fail_brailled() {
    local shown
    shown=$(brailled | tail -n +$((brailled_before + 1)) | sed "s/.*/  '&'/")
    fail "$*"$'\n'"Orca's braille lines since the step began:"$'\n'"$shown"
}
# Waits for a braille line holding TEXT since the last keys were sent; no line
# since then may be empty. With --after, waits for the line after the one that
# held BEFORE, which must hold TEXT: what the display comes back to by itself.
then_braille() { # [--after BEFORE] TEXT
    local before=""
    [[ $1 == --after ]] && { before=$2; shift 2; }
    local text=$1 since line
    for _ in $(seq 150); do
        since=$(brailled | tail -n +$((brailled_before + 1)))
        (($(brailled | tail -n +$((brailled_before + 1)) | awk '$0 == "" { n++ } END { print n + 0 }'))) &&
            fail_brailled "an empty braille line"
        if [[ -n $before ]]; then
            line=$(awk -v b="$before" 'seen { print; exit } index($0, b) { seen = 1 }' <<<"$since")
            if [[ -n $line ]]; then
                [[ $line == *"$text"* ]] || fail_brailled "braille came back to '$line', not '$text'"
                echo "ok: braille back to '$line'"
                return
            fi
        elif line=$(grep -F -m 1 -- "$text" <<<"$since"); then
            echo "ok: braille '$line'"
            return
        fi
        sleep 0.1
    done
    fail_brailled "no braille line with '$text'${before:+ after '$before'}"
}

# Orca speaks a role under AT-SPI's name for it: "push button" up to AT-SPI 2.46
# (Debian 12), "button" since; asked of Debian's Python, which has the bindings.
role_name() { # ROLE
    /usr/bin/python3 -c 'import gi, sys
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
print(Atspi.role_get_name(getattr(Atspi.Role, sys.argv[1])))' "$1" || fail "AT-SPI names no role $1"
}
button=$(role_name PUSH_BUTTON)
notification=$(role_name NOTIFICATION)

start_app
xdotool windowfocus --sync "$window"

keys_then_hear -- "ОК $button"
then_braille "ОК $button"
keys_then_hear --alone space -- "Неверно, 1 -1"
then_braille "Неверно, 1 -1"
then_braille --after "Неверно, 1 -1" "ОК $button"
keys_then_hear Tab Tab Tab Tab -- "ЗНАК ?"
xdotool type --delay 50 q3xe
keys_then_hear Tab -- "ОК $button"
keys_then_hear --alone space -- "ok, 2 -1"
then_braille "ok, 2 -1"
keys_then_hear Tab -- "РЕЗУЛЬТАТ"
keys_then_hear Tab -- "старт $button"
then_braille "старт $button"
keys_then_hear --alone space -- "Тест начат"
then_braille "Тест начат"
keys_then_hear --alone space -- "Тест начат"
then_braille "Тест начат"
keys_then_hear shift+Tab shift+Tab -- "ОК $button"
keys_then_hear --alone space -- "Неверно, 1 -1"
then_braille "Неверно, 1 -1"
