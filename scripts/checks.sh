# shellcheck shell=bash
# What every script that runs many checks shares, sourced after `set -euo
# pipefail`:
#
#   scratch        a folder of its own, removed when the script ends (a
#                  script with more to clean sets its own EXIT trap, which
#                  removes it too)
#   fail MESSAGE   says what failed and counts it in failures; the script
#                  goes on, to report every failure, and ends with
#                  [ "$failures" -eq 0 ]
#   compare_files FIRST SECOND LABEL [LEFT_OUT...]
#                  compares two folders' files by name, those named
#                  LEFT_OUT aside; says each that differs or is in one
#                  folder only, then "LABEL: N of M files identical", and
#                  succeeds only when all are
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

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
