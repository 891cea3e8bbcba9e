# shellcheck shell=bash
# What every script that runs many checks shares. Sourcing it only defines;
# a script begins its checks with begin_checks, after `set -euo pipefail`:
#
#   begin_checks   makes $scratch, a folder of the script's own, removed
#                  when the script ends (a script with more to clean sets
#                  its own EXIT trap, which removes it too), and sets
#                  failures to 0
#   fail MESSAGE   says what failed and counts it in failures; the script
#                  goes on, to report every failure, and ends with
#                  [ "$failures" -eq 0 ]
#   quietly COMMAND...
#                  runs a command with its output in a log, shown only when
#                  it fails; its status is the command's
#   packed ...     tests/packed.py with the tests' Python (KELVASK_PYTHON,
#                  which CTest sets): a program run against the simulated
#                  unit and compared with its build's, a build's install
#                  lists, a release file's members
#   home_in_scratch
#                  gives the script a home in $scratch, its XDG folders
#                  included, for a script that runs rpm: on Debian, rpm
#                  keeps a database of its own in ~/.rpmdb, which its first
#                  use makes (rpmbuild, rpm -qp, rpmlint), and the checks
#                  leave this machine's home as it was; gpg still finds the
#                  caller's keys (GNUPGHOME). tests/packed.py's
#                  home_in_scratch does the same for the Python checks
#   compare_files FIRST SECOND LABEL [LEFT_OUT...]
#                  compares two folders' files by name, those named
#                  LEFT_OUT aside; says each that differs or is in one
#                  folder only, then "LABEL: N of M files identical", and
#                  succeeds only when all are
begin_checks() {
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    failures=0
}

home_in_scratch() {
    export GNUPGHOME=${GNUPGHOME:-$HOME/.gnupg}
    export HOME=$scratch/home
    unset XDG_CONFIG_HOME XDG_CACHE_HOME
    mkdir -p "$HOME"
}

quietly() {
    local log status=0
    log=$(mktemp "$scratch/quietly.XXXXXX")
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "failed with exit status $status: $*" >&2
    fi
    return "$status"
}

CHECKS_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packed() {
    "${KELVASK_PYTHON:?tests/packed.py runs with the Python CTest names in KELVASK_PYTHON}" \
        "$CHECKS_TOP/tests/packed.py" "$@"
}

fail() {
    echo "  FAILED: $*" >&2
    failures=$((failures + 1))
}

compare_files() {
    local first=$1 second=$2 label=$3 name left_out same=0 differ=0
    shift 3
    while IFS= read -r name; do
        for left_out in "$@"; do
            [ "$name" != "$left_out" ] || continue 2
        done
        if [ ! -e "$first/$name" ]; then
            echo "  only in $second: $name" >&2
        elif [ ! -e "$second/$name" ]; then
            echo "  only in $first: $name" >&2
        elif cmp -s "$first/$name" "$second/$name"; then
            same=$((same + 1))
            continue
        else
            echo "  differs: $name" >&2
        fi
        differ=$((differ + 1))
    done < <( (ls "$first"; ls "$second") | sort -u)
    echo "$label: $same of $((same + differ)) files identical"
    [ "$differ" -eq 0 ]
}
