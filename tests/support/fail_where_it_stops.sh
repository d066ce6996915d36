# shellcheck shell=bash
# Sourced by a shell test once it has defined fail(). Under set -e a command that
# fails where the test has no check of its own ends the test without a word; this
# has the test's fail() say which command it was and where. Inside a command
# substitution, where set -e does not reach, nothing changes: the substitution's
# own status is judged where it is used.
stopped_at() { # STATUS PLACE COMMAND
    [[ $BASHPID == "$$" ]] || return 0
    fail "stopped at $2: $3 (status $1)"
}
set -E
trap 'stopped_at $? "${BASH_SOURCE[0]##*/}:$LINENO" "$BASH_COMMAND"' ERR
